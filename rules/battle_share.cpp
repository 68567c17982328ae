/*
 * Turns a battle record into a text that both people and the game can read, and moves that text to
 * and from disk. Writing joins a header line, the story as "# " lines and the record's own format.
 * Reading skips the story lines and takes the battle from the record alone, leaving the output
 * record empty when the text is refused.
 */
#include "rules/battle_share.h"

#include <cstdio>
#include <cstring>

#include "rules/battle_story.h"
#include "state/atomic_file.h"
#include "state/regular_file.h"

namespace {

constexpr const char* kSharedHeader = "Vorquendalithsar battle 1\n";
constexpr size_t kStoryWidth = 90;  // characters of a sentence line

// `text` in lines of at most kStoryWidth characters, broken at blanks, each after "# ".
std::string commentLines(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.size();
    if (end - start > kStoryWidth) {
      // The blank may sit right at start + 90, so a line can hold 90 characters. A longer word has
      // no blank after start and is cut at 90; otherwise the loop would not move on.
      end = text.rfind(' ', start + kStoryWidth);
      if (end == std::string::npos || end <= start) end = start + kStoryWidth;
    }
    out += "# " + text.substr(start, end - start) + "\n";
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  return out;
}

}  // namespace

std::string formatSharedBattle(const BattleRecord& record, int viewer) {
  return kSharedHeader + commentLines(battleStory(record, viewer)) + formatBattleRecord(record);
}

bool parseSharedBattle(const std::string& text, BattleRecord& out, std::string* problem) {
  out = BattleRecord{};
  auto fail = [&](const std::string& why) {
    out = BattleRecord{};
    if (problem) *problem = why;
    return false;
  };
  // A text shorter than the header compares unequal, so pos below never starts past the end, where
  // compare would throw.
  if (text.compare(0, std::strlen(kSharedHeader), kSharedHeader) != 0)
    return fail("not a shared battle");
  if (text.size() > kMaxSharedBattleBytes) return fail("the file is too large");
  size_t pos = std::strlen(kSharedHeader);
  // The sentences are for the reader; the window tells them anew from the record.
  while (text.compare(pos, 2, "# ") == 0) {
    const size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) return fail("the file is cut short");
    pos = eol + 1;
  }
  std::string why;
  if (!parseBattleRecord(text, pos, out, &why)) return fail(why);
  if (pos != text.size()) return fail("more follows the battle");
  return true;
}

bool writeSharedBattle(const std::string& path, const BattleRecord& record, int viewer) {
  const std::string text = formatSharedBattle(record, viewer);
  return writeFileAtomically(path, text.data(), text.size());
}

bool readSharedBattle(const std::string& path, BattleRecord& out, std::string* problem) {
  out = BattleRecord{};
  std::FILE* in = fopenRegularFile(path.c_str());
  if (!in) {
    if (problem) *problem = "it cannot be opened";
    return false;
  }
  // One byte above the bound is asked for: a larger file fills all 65537 bytes and is then
  // refused, without its rest being read.
  std::string text(kMaxSharedBattleBytes + 1, '\0');
  const size_t n = std::fread(text.data(), 1, text.size(), in);
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  text.resize(n);
  if (failed) {
    if (problem) *problem = "it cannot be read";
    return false;
  }
  return parseSharedBattle(text, out, problem);
}
