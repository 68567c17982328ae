// Fuzzes the battle-record reader and the battle file's reader: every record or file they
// accept must write out as text that reads back as the same, and a refused record must leave
// the reading position where it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rules/battle_log.h"
#include "rules/battle_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t pos = 0;
  while (pos < text.size()) {
    BattleRecord record;
    const size_t before = pos;
    if (!parseBattleRecord(text, pos, record, nullptr)) {
      if (pos != before) std::abort();
      break;
    }
    if (pos <= before) std::abort();
    const std::string again = formatBattleRecord(record);
    size_t at = 0;
    BattleRecord back;
    if (!parseBattleRecord(again, at, back, nullptr) || at != again.size() || !(back == record))
      std::abort();
  }
  BattleLog log;
  if (parseBattleLog(text, log, nullptr)) {
    BattleLog back;
    if (!parseBattleLog(formatBattleLog(log), back, nullptr)) std::abort();
    if (back.records != log.records || back.bytes != log.bytes) std::abort();
  } else if (!log.records.empty()) {
    std::abort();
  }
  return 0;
}
