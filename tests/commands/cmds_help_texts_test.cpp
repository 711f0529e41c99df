// The help tables: every command word and every keyword a command takes has
// help, and the texts fit the screen.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

#include "commands/help.h"
#include "words/keywords.h"

namespace veldarin {
namespace {

// Each char is cast to unsigned char before std::toupper, since a negative value is outside the
// range that function accepts.
std::string upper(std::string_view word) {
  std::string result(word);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// With no newline, find gives npos, and substr then keeps the whole text.
std::string_view first_line(std::string_view text) { return text.substr(0, text.find('\n')); }

// The text is split at each newline. Every line, without its newline, must be shorter than 80
// characters.
void expect_fits_screen(std::string_view text, const std::string& topic) {
  EXPECT_FALSE(text.empty()) << topic;
  EXPECT_EQ(text.back(), '\n') << topic << ": a text ends with its own newline";
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    EXPECT_LT(end - start, 80u) << topic << ": " << text.substr(start, end - start);
    start = end + 1;
  }
}

// The != between the two null tests acts as an exclusive or. Each command must have either a
// description or a keyword topic, but not both.
TEST(HelpTexts, EveryCommandWordHasADescriptionOrAKeywordTopic) {
  for (const KeywordEntry& entry : command_table) {
    const char* description = command_help(entry.code);
    const KeywordTopic* topic = keyword_topic(entry.code);
    EXPECT_TRUE((description != nullptr) != (topic != nullptr)) << entry.word;
    if (description != nullptr) expect_fits_screen(description, entry.word);
  }
}

TEST(HelpTexts, DescriptionsOpenWithTheCommandName) {
  for (const KeywordEntry& entry : command_table) {
    const char* description = command_help(entry.code);
    if (description == nullptr || entry.code == KW_QUIT) continue;  // EXIT shares QUIT's text
    // Comparing with 0 requires the command word in capitals at the very start of the first line,
    // not just somewhere in it.
    EXPECT_EQ(first_line(description).find(upper(entry.word)), 0u) << entry.word;
  }
}

// Each keyword of a topic must either have its own text or have a topic under its own code, never
// both. A text must contain the keyword in capitals somewhere in its first line.
TEST(HelpTexts, EveryKeywordOfATopicHasHelpOrLeadsToAnotherTopic) {
  for (const KeywordEntry& command : command_table) {
    const KeywordTopic* topic = keyword_topic(command.code);
    if (topic == nullptr) continue;
    ASSERT_FALSE(topic->keywords.empty()) << command.word;
    expect_fits_screen(topic->summary, topic->name);
    expect_fits_screen(topic->without_word, topic->name);
    for (const KeywordEntry& keyword : topic->keywords) {
      const char* text = keyword_help(command.code, keyword.code);
      const bool leads_on = keyword_topic(keyword.code) != nullptr;
      EXPECT_TRUE((text != nullptr) != leads_on) << command.word << " " << keyword.word;
      if (text == nullptr) continue;
      expect_fits_screen(text, std::string(command.word) + " " + keyword.word);
      EXPECT_NE(first_line(text).find(upper(keyword.word)), std::string_view::npos)
          << command.word << " " << keyword.word;
    }
  }
}

TEST(HelpTexts, TopicsUseTheTablesOfTheirCommands) {
  const struct {
    KeywordCode command;
    KeywordTable table;
  } expected[] = {{KW_COMPARE, compare_table}, {KW_FILE, file_table}, {KW_LIST, list_table},
                  {KW_LOAD, load_table},       {KW_SET, set_table},   {KW_SHOW, show_table}};
  for (const auto& e : expected) {
    const KeywordTopic* topic = keyword_topic(e.command);
    ASSERT_NE(topic, nullptr) << e.command;
    // Comparing data() as well as size() checks that the topic uses the command's own table, not
    // an equal copy of it.
    EXPECT_EQ(topic->keywords.data(), e.table.data()) << topic->name;
    EXPECT_EQ(topic->keywords.size(), e.table.size()) << topic->name;
  }
}

TEST(HelpTexts, EditNamesThisPlatformsDefaultEditor) {
  const std::string text = command_help(KW_EDIT);
  // The text must name the EDITOR variable and mention vi with a blank on each side.
  EXPECT_NE(text.find("EDITOR"), std::string::npos);
  EXPECT_NE(text.find(" vi "), std::string::npos);
}

// Pairs that are not in the tables give null, including keyword code 0 and a command that has no
// topic.
TEST(HelpTexts, KeywordsWithoutHelpGetNone) {
  EXPECT_EQ(keyword_help(KW_SET, KW_ON), nullptr);
  EXPECT_EQ(keyword_help(KW_FILE, KW_COMPARE), nullptr);
  EXPECT_EQ(keyword_help(KW_CLOSE, 0), nullptr);
  EXPECT_EQ(keyword_topic(KW_CLOSE), nullptr);
}

}  // namespace
}  // namespace veldarin
