/*
 * Writes and reads message text files, whose lines end in CR LF and may be scrambled line by line
 * under a seed named in a three-line header. MessageTextBytes builds the file image that
 * WriteMessageText stores. ParseScrambleHeader recognises that header, and ReadScrambleHeader
 * applies it to a file's first bytes. PlainMessageText skips the header and unscrambles the lines
 * with the table the seed builds.
 */
#include "mailstore/MessageText.h"

#include <algorithm>
#include <charconv>

#include "mailstore/Scramble.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace mailstore {
namespace {

// Enough for the header of any scrambled file this program writes.
constexpr size_t kHeaderReadLimit = 64 * 1024;

}  // namespace

size_t AddMessageLine(std::vector<std::string>& lines, std::string_view line) {
  size_t added = 0;
  // The at == 0 test makes an empty line add one entry. A 2,500-character line adds three, of
  // 1,024, 1,024 and 452 characters.
  for (size_t at = 0; at == 0 || at < line.size(); at += kMaxLineLength, ++added)
    lines.emplace_back(line.substr(at, kMaxLineLength));
  return added;
}

int WriteMessageText(const std::string& path, const std::vector<std::string>& lines, std::string_view recipient,
                     bool scramble, const platform::Clock& clock) {
  // The clock is read only when scrambling; an unscrambled file writes no header, so its seed goes
  // unused.
  return WriteMessageText(path, lines, recipient, scramble, scramble ? clock.UtcMillisecondsSinceMidnight() : 0);
}

int WriteMessageText(const std::string& path, const std::vector<std::string>& lines, std::string_view recipient,
                     bool scramble, uint32_t seed) {
  return platform::WriteWholeFile(path, MessageTextBytes(lines, recipient, scramble, seed), platform::Links::kRefuse);
}

std::string MessageTextBytes(const std::vector<std::string>& lines, std::string_view recipient, bool scramble,
                             uint32_t seed) {
  std::string text;
  ScrambleTable table{};
  if (scramble) {
    table = BuildScrambleTable(seed);
    text += kScrambleSignature;
    text += "\r\n" + std::to_string(seed) + "\r\n";
    text += recipient;
    text += "\r\n";
  }
  for (const std::string& full : lines) {
    // Unlike AddMessageLine, this cuts overlong lines rather than splitting them.
    std::string line = full.substr(0, kMaxLineLength);
    if (scramble) {
      // Other copies end a scrambled line at a zero byte: it goes as a blank.
      std::replace(line.begin(), line.end(), '\0', ' ');
      ScrambleLine(table, line);
    }
    text += line;
    text += "\r\n";
  }
  return text;
}

ScrambleHeader ParseScrambleHeader(std::string_view bytes) {
  const size_t lineEnd = bytes.find_first_of("\r\n");
  if (lineEnd == std::string_view::npos) return {};  // no second line to hold the seed
  if (!platform::EqualsIgnoreCase(bytes.substr(0, lineEnd), kScrambleSignature)) return {};
  const size_t start = bytes.find_first_not_of(" \t\r\n", lineEnd);
  if (start == std::string_view::npos) return {};
  const size_t end = std::min(bytes.find_first_of(" \t\r\n\x1A", start), bytes.size());
  const std::string_view token = bytes.substr(start, end - start);
  int32_t seed = 0;
  // A leading "+" is skipped, and the parse must consume the whole token, so "12x" fails. A
  // negative seed such as "-1" becomes 4294967295 through the cast.
  const char* first = token.data() + (token.front() == '+' ? 1 : 0);
  const auto [last, error] = std::from_chars(first, token.data() + token.size(), seed);
  if (error != std::errc{} || last != token.data() + token.size() || first == last) return {};
  return ScrambleHeader{true, static_cast<uint32_t>(seed)};
}

std::string PlainMessageText(std::string_view fileBytes, const UnscrambleStep& step) {
  const ScrambleHeader header = ParseScrambleHeader(fileBytes);
  if (!header.scrambled) return std::string(fileBytes);
  // Skip the signature, the seed and the recipient: three lines.
  std::string_view rest = fileBytes;
  for (int line = 0; line < 3; ++line) platform::TakeLine(rest);
  // Line by line, each cut to the longest line a reader shows; a stop
  // leaves the rest as it is stored.
  const ScrambleTable table = BuildScrambleTable(header.seed);
  // The total counts line feeds plus one, so a text ending in CR LF is counted one line over;
  // hence it is approximate.
  const int total = static_cast<int>(std::count(rest.begin(), rest.end(), '\n')) + 1;
  std::string text;
  text.reserve(rest.size());
  for (int done = 0; !rest.empty();) {
    std::string_view ending;
    std::string line(platform::TakeLine(rest, &ending).substr(0, kMaxLineLength));
    UnscrambleLine(table, line);
    text += line;
    text += ending;
    // On a false return, the unprocessed rest is appended still scrambled and the loop stops.
    if (step && !step(++done, total)) {
      text += rest;
      break;
    }
  }
  return text;
}

ScrambleHeader ReadScrambleHeader(const std::string& path) {
  std::string bytes;
  // Only the first 64 KiB are read, and any read failure counts as not scrambled.
  if (platform::ReadWholeFile(path, bytes, kHeaderReadLimit, platform::Links::kRefuse) != 0) return {};
  return ParseScrambleHeader(bytes);
}

}  // namespace mailstore
