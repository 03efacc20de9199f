// The one page wrapper every page of the server goes through.
#include "server/pages.h"

#include <gtest/gtest.h>

namespace {

// Passes a title holding all five escaped characters and a body that is already markup through the
// wrapper, checking that only the title is escaped and that the doctype starts at offset 0.
TEST(ServerPages, TheWrapperEscapesTheTitleAndKeepsTheBody) {
    const std::string page = srv::htmlPage("Niveau <85> & \"été\" l'an", "<p>Déjà</p>");
    EXPECT_NE(page.find("<title>Niveau &lt;85&gt; &amp; &quot;été&quot; l&#39;an</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("<p>Déjà</p>"), std::string::npos) << "the body is HTML already";
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_EQ(srv::escapeHtml("a<b>&\"'"), "a&lt;b&gt;&amp;&quot;&#39;");
}

}  // namespace
