// One opening of a popup, from its enable to the one action that ends it
// (a claim, a decline, a collect, a close). A rewarded video requested while
// it is open keeps the ticket of that opening and pays only if the same
// opening is still open when the reward arrives, so a late reward neither
// grants a second time nor moves on a second time.
//
//   void OnEnable() override { opening_.Begin(); ... }
//   void OnDisable() override { opening_.Close(); }
//   void Decline() { if (!opening_.End()) return; ...; NextLevel(); }
//   const auto ticket = opening_.ticket();
//   ShowRewardVideo([self, ticket] { if (self && self->opening_.IsOpen(ticket)) self->Claim(); }, ...);
#pragma once

#include <cstdint>

namespace game {

class PopupOpening {
 public:
  // A new opening: every earlier ticket goes stale.
  void Begin() {
    ++ticket_;
    open_ = true;
  }
  // True for the first caller only; the opening is over afterwards.
  [[nodiscard]] bool End() {
    const bool was = open_;
    open_ = false;
    return was;
  }
  // Ends the opening without an action (the popup was hidden by other means).
  void Close() { open_ = false; }

  bool isOpen() const { return open_; }
  uint64_t ticket() const { return ticket_; }
  // True while the opening that handed out `ticket` is still open.
  bool IsOpen(uint64_t ticket) const { return open_ && ticket == ticket_; }

 private:
  uint64_t ticket_ = 0;
  bool open_ = false;
};

}  // namespace game
