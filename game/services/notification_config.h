// The reminder texts and channels: a configuration asset read from a file
// under content/notifications/ ("notifications/reminders" is
// content/notifications/reminders.json):
//
//   { "dataList": [ { "channelID": "reminders", "channelName": "Reminders",
//                     "channelDes": "Daily reminders", "title": "...", "content": "...",
//                     "smallIconName": "icon_small", "largeIconName": "icon_large",
//                     "notiType": "DAILY_12_AM" }, ... ] }
//
// Every entry field is optional except notiType; an unknown field, a value of
// the wrong kind or an unknown type refuses the file, naming the entry and
// the field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/type_info.h"
#include "engine/scene/types.h"

namespace engine {
class ContentLoader;
}  // namespace engine

namespace game {

// The kind of a reminder. Only the two daily ones are scheduled.
enum class NotiType : int {
  NONE = 0,
  DAILY_12_AM = 1,
  DAILY_9_PM = 2,
  DAILY_RW_AVAILABLE_12 = 3,
  DAILY_RW_AVAILABLE_9 = 4,
  OFFLINE_3_DAY = 5,
  STAGE_REQUIRE_12 = 6,
  STAGE_REQUIRE_9 = 7,
};

struct NotiData {
  std::string channelID;
  std::string channelName;
  std::string channelDes;
  bool canShowBadge = false;
  bool canBypassDnd = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<std::int64_t> virationPattern;
  int explicitID = 0;
  std::string title;
  std::string content;
  std::string group;
  std::string smallIconName;
  std::string largeIconName;
  NotiType notiType = NotiType::NONE;
};

class NotificationConfig : public engine::Asset {
 public:
  NotificationConfig(std::string name, std::vector<NotiData> dataList)
      : Asset(std::move(name)), dataList(std::move(dataList)) {}

  std::vector<NotiData> dataList;

  // The first entry of that type, or null.
  const NotiData* FindByType(NotiType type) const;

  // Reads the file's JSON; throws engine::ContentError naming the entry and
  // field at fault ("dataList[1].notiType").
  static NotificationConfig Parse(const nlohmann::json& doc, const std::string& name);

  // Lets content files name these assets ("notifications/reminders"): each is
  // read from its file the first time it is asked for.
  static void RegisterKind(engine::ContentLoader& content);
};

}  // namespace game

template <>
struct engine::EnumNames<game::NotiType> {
  static std::vector<std::string> Get() {
    return {"NONE",
            "DAILY_12_AM",
            "DAILY_9_PM",
            "DAILY_RW_AVAILABLE_12",
            "DAILY_RW_AVAILABLE_9",
            "OFFLINE_3_DAY",
            "STAGE_REQUIRE_12",
            "STAGE_REQUIRE_9"};
  }
};
