#include <gtest/gtest.h>

#include "../transfer/EngineHarness.h"

namespace tandu {
namespace {

using test::EngineHarness;

// A row's menu offers what applies to it, and its commands keep secrets: the
// copied address carries no password. Enter and Delete do what the buttons do.
TEST(RowMenu, OffersWhatAppliesCopiesNoPasswordAndKeysActAsTheButtons) {
    EngineHarness h;
    const int row = h.addWaiting(
        "f.bin", "2", "http://user:s3cret@h.example/f.bin#sha256=" + std::string(64, '0'));
    h.addWaiting("g.bin", "2");
    frmMain& f = *h.f;
    f.lstDown.rightClickRow(row);
    ASSERT_EQ(h.program.host.ui.popups, std::vector<std::string>{"menRow"});
    std::string shown;
    for (const MenuItem* item : f.menRow.items()) {
        shown += item->visible() && !item->isSeparator() ? item->caption() + "|" : "";
    }
    EXPECT_EQ(shown, "Download|Cancel|Open folder|Copy URL|Speed limit...|Checksum...|");
    f.menRowCopy.click();
    EXPECT_EQ(h.program.host.ui.clipboard,
              "http://user@h.example/f.bin#sha256=" + std::string(64, '0'));
    // A speed that is none is refused and nothing is stored.
    h.program.host.ui.inputAnswers = {"fast"};
    f.menRowLimit.click();
    EXPECT_EQ(h.messages().back().title, "Speed limit");
    EXPECT_EQ(DefinitionFile::read(h.definitionPath("f.bin"))->extras.count("Limit"), 0u);
    // Only a finished row opens on a double click.
    f.lstDown.doubleClickRow(row);
    EXPECT_TRUE(h.program.host.launcher.launches.empty());
    f.lstDown.keyDown(ListView::Key::Enter);
    EXPECT_EQ(h.fetcher().count(), 1u);
    EXPECT_EQ(h.state(row), "Waiting");  // the probe is out
    // While it runs the other row cannot be cancelled, by the button or the key.
    f.lstDown.clickRow(1);
    f.lstDown.keyDown(ListView::Key::Delete);
    EXPECT_TRUE(test::fileExists(h.definitionPath("g.bin")));
    f.cmbPause.click();
    f.lstDown.clickRow(1);
    f.lstDown.keyDown(ListView::Key::Delete);
    EXPECT_FALSE(test::fileExists(h.definitionPath("g.bin")));
}

}  // namespace
}  // namespace tandu
