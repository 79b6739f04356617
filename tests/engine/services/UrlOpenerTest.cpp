/*
 * Checks which addresses the opener accepts and how it starts the launcher program. Open refuses
 * what IsOpenableUrl rejects, and Opened lists only addresses that were accepted and whose
 * launcher could be started.
 */
#include "engine/services/UrlOpener.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(UrlOpener, AcceptsOnlyPlainWebAddresses) {
  struct Case {
    std::string url;
    bool ok;
  };
  // The scheme is matched in either case, and a host must follow it. The entry with a zero byte
  // passes its length, 20 characters plus 2, because the string would otherwise end at the zero.
  const Case cases[] = {
      {"https://play.example.com/store/apps/details?id=com.example.tiltscape", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/a#b", true},
      {"https://user@example.com:8080/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:443/", false},
      {"example.com", false},
      {"", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n", false},
      {"https://example.com/\t", false},
      {std::string("https://example.com/\0x", 22), false},
      {"https://example.com/\x7f", false},
      {"https://ex\xc3\xa4mple.com/", false},
      {"https://example.com/" + std::string(3000, 'a'), false},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlOpener::IsOpenableUrl(c.url), c.ok) << c.url;
}

TEST(UrlOpener, StartsTheLauncherWithoutWaitingAndReportsFailureToStart) {
  SetVerboseLog(false);
  UrlOpener works("true");
  // Characters with a meaning to a shell are legal here and must be recorded unchanged.
  EXPECT_TRUE(works.Open("https://example.com/?q=1;rm${IFS}-rf"));
  EXPECT_FALSE(works.Open("javascript:alert(1)"));
  EXPECT_EQ(works.Opened(), (std::vector<std::string>{"https://example.com/?q=1;rm${IFS}-rf"}));

  UrlOpener missing("tiltscape-no-such-launcher");
  // The address is fine, but the program does not exist, so the failure to start must come back as
  // false.
  EXPECT_FALSE(missing.Open("https://example.com/"));
  EXPECT_TRUE(missing.Opened().empty());

  UrlOpener recordOnly("");
  EXPECT_TRUE(recordOnly.Open("https://example.com/"));
  EXPECT_EQ(recordOnly.Opened().size(), 1u);
}

}  // namespace
}  // namespace engine
