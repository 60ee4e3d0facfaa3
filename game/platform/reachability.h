// Whether the device can reach the network, and by which way.
#pragma once

namespace game {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual NetworkReachability Current() const = 0;
};

}  // namespace game
