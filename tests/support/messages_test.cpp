// The message catalogue's invariants.
#include <gtest/gtest.h>

#include <cstring>

#include "support/messages.h"

namespace veldarin {
namespace {

// The accepted codes form runs inside separate hundreds, plus the single code 900, so codes such
// as 100, 129 or 808 fall outside every run.
bool in_module_range(int code) {
  return (code >= 101 && code <= 128) || (code >= 200 && code <= 247) ||
         (code >= 300 && code <= 341) || (code >= 400 && code <= 401) ||
         (code >= 500 && code <= 529) || (code >= 800 && code <= 807) || (code >= 830 && code <= 836) ||
         code == 900;
}

TEST(MessageCatalogue, IsSortedWithUniqueCodesInModuleRanges) {
  auto catalogue = message_catalogue();
  ASSERT_FALSE(catalogue.empty());
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    EXPECT_TRUE(in_module_range(catalogue[i].code)) << catalogue[i].code;
    if (i > 0) {
      // A strict less-than between neighbours proves both ascending order and that no code appears
      // twice.
      EXPECT_LT(catalogue[i - 1].code, catalogue[i].code);
    }
  }
}

TEST(MessageCatalogue, UsesOnlyStringCharacterAndIntegerConversions) {
  for (const MessageRecord& record : message_catalogue()) {
    for (const char* p = std::strchr(record.format, '%'); p != nullptr;
         p = std::strchr(p + 2, '%')) {
      EXPECT_NE(std::strchr("scd", p[1]), nullptr) << record.code;
    }
  }
}

TEST(MessageCatalogue, FindsEveryCodeAndNoOther) {
  for (const MessageRecord& record : message_catalogue()) {
    // The address is compared, not the code, so find_message must point at the very record the
    // catalogue holds.
    EXPECT_EQ(find_message(record.code), &record);
  }
  // 100 and 808 sit just outside the first and the 800 runs.
  EXPECT_EQ(find_message(100), nullptr);
  EXPECT_EQ(find_message(808), nullptr);
}

}  // namespace
}  // namespace veldarin
