#include <gtest/gtest.h>

#include <filesystem>

#include "EngineHarness.h"
#include "storage/CookieFile.h"

namespace tandu {
namespace {

using test::EngineHarness;
using test::FakeFetcher;

TEST(FirstRequest, PauseGivesUpAnUnansweredOneAndARangedAnswerSetsUpTheFiles) {
    EngineHarness h;
    const int row = h.addWaiting("f.bin", "3");
    h.start(row);
    h.f->cmbPause.click();
    EXPECT_EQ(h.state(row), "Waiting");
    EXPECT_TRUE(h.newest().destroyed && h.messages().empty());
    EXPECT_FALSE(test::fileExists(h.targetPath("f.bin")));
    // The row can be started again: piece 1's GET from byte 0, no HEAD first.
    h.start(row);
    const auto& first = h.newest().request;
    EXPECT_TRUE(first.kind == net::FetchRequest::Kind::Get && first.range->first == 0);
    h.answerFirst(
        "HTTP/1.1 206 Partial Content\r\ncontent-range: bytes 0-4999/5000\r\n"
        "content-length:5000\r\n\r\n");
    EXPECT_EQ(h.state(row), "Downloading");
    h.settle();
    EXPECT_EQ(textfile::readLines(h.definitionPath("f.bin"))->at(5), " 5000 ");
    EXPECT_EQ(h.progress("f.bin"), "0-1666 0-1666 0-1668 ");
    // The answer goes on as piece 1's; the others ask for their own (after
    // the request given up before).
    EXPECT_EQ(h.fetcher().count(), 4u);
    test::serve(h.newest(), std::string(5000, 'x'));
    EXPECT_EQ(h.progress("f.bin"), "0-1666 0-1666 1668-1668 ");
}

// Nothing is written and the row ends in "Error" with a reason, never
// "Completed": lengths that are no plain number, parts that are not the one
// asked for, encoded bodies.
TEST(FirstRequest, UnusableOrUntrustedAnswersFailTheStart) {
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Length: ";
    const std::string part = "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes ";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 512\r\n\r\n", "."},
        {"not http at all\r\n\r\n", "."},
        {ok + "10\r\nContent-Length: 20\r\n\r\n", "two different lengths."},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", "transfer encoding (gzip)"},
        {ok + "1 000 000\r\n\r\n", "cannot be right (Content-Length: 1 000 000)."},
        {ok + "0xF4240\r\n\r\n", "(Content-Length: 0xF4240)."},
        {ok + "1e6\r\n\r\n", "(Content-Length: 1e6)."},
        {ok + "9223372036854775808\r\n\r\n", "(Content-Length: 9223372036854775808)."},
        {part + "0-999/1000\r\nContent-Encoding: gzip\r\n\r\n", "encoded (gzip)"},
        {part + "5-999/1000\r\n\r\n", "from byte 5 instead of byte 0."},
        {part + "0-99/1000\r\n\r\n", "bytes 0 to 99 instead of bytes 0 to 999."},
        {part + "0-999/1000\r\nContent-Length: 1\r\n\r\n", "holds 1 bytes, but the part"},
    };
    for (const auto& [answer, reason] : cases) {
        EngineHarness h;
        const int row = h.addWaiting("f.bin", "2", "http://user:s3cret@h.example/f.bin");
        h.start(row);
        h.answerFirst(answer);
        ASSERT_EQ(h.messages().size(), 1u) << answer;
        EXPECT_EQ(h.messages()[0].text.rfind("This URL cannot be downloaded.", 0), 0u);
        EXPECT_NE(h.messages()[0].text.find(reason), std::string::npos) << answer;
        EXPECT_EQ(h.state(row), "Error");
        EXPECT_TRUE(h.newest().destroyed);
        EXPECT_EQ(DefinitionFile::read(h.definitionPath("f.bin"))->lineCount, 5);
        EXPECT_FALSE(test::fileExists(h.progressPath("f.bin")));
        EXPECT_FALSE(test::fileExists(h.targetPath("f.bin")));
        // The answer stays behind as the scratch copy, and it alone.
        EXPECT_EQ(test::readFile(h.program.folder / "header.dat"), answer);
    }
}

// Nothing written yet: the download takes the server's name, numbered as a
// new download's would be, and never leaves the folder or replaces a file.
TEST(FirstRequest, TheServersNameIsTakenWithTheDefinitionProgressFileAndRow) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"attachment; filename=\"report.pdf\"", "report.pdf"},
        {"attachment; filename=x.pdf; filename*=UTF-8''r%C3%A9sum%C3%A9.pdf",
         "r\u00e9sum\u00e9.pdf"},
        {"attachment; filename*=iso-8859-1'en'caf%E9.txt", "caf\u00e9.txt"},
        {"attachment; filename*=koi8-r''x.txt; filename=\"a \\\"b\\\".txt\"", "a _b_.txt"},
        {"attachment; filename=\"/etc/mine.txt\"", "mine (2).txt"},
        {"attachment; filename=\"..\"", "download"},
        {"inline", "download"},
    };
    for (const auto& [disposition, name] : cases) {
        EngineHarness h;
        test::writeFile(h.targetPath("mine.txt"), "the user's own");
        const int row = h.addWaiting("download", "1", "http://lab.test/download?id=7");
        h.start(row);
        h.answerFirst("HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Disposition: " +
                      disposition + "\r\n\r\n");
        FakeFetcher::body(h.newest(), "pdf");
        EXPECT_EQ(h.f->lstDown.text(row), name);
        EXPECT_EQ(test::readFile(h.targetPath(name)), "pdf") << disposition;
        EXPECT_EQ(test::readFile(h.targetPath("mine.txt")), "the user's own");
        EXPECT_EQ(h.state(row), "Completed");
    }
    // Mid-way, the definition, cookies and progress file have the new name; the old are gone.
    EngineHarness h;
    h.addWaiting("download", "2", "http://lab.test/download?id=7");
    const std::string cookies = CookieFile::pathFor(h.definitionPath("download"));
    std::string reason;
    ASSERT_TRUE(CookieFile::write(cookies, {"http://lab.test/", "sid=1"}, &reason));
    h.start(0);
    h.answerFirst(
        "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-3999/4000\r\n"
        "Content-Disposition: inline; filename=r.pdf\r\n\r\n");
    EXPECT_EQ(DefinitionFile::read(h.definitionPath("r.pdf"))->fileName, "r.pdf");
    EXPECT_EQ(h.progress("r.pdf"), "0-2000 0-2000 ");
    EXPECT_EQ(CookieFile::read(CookieFile::pathFor(h.definitionPath("r.pdf")))->cookies, "sid=1");
    EXPECT_FALSE(test::fileExists(h.definitionPath("download")) ||
                 test::fileExists(h.progressPath("download")) || test::fileExists(cookies));
}

// A server that sends whole files only: one connection, the first answer's
// body is the file, and the stored plan says so.
TEST(FirstRequest, AWholeFileAnswerIsFetchedOverOneConnection) {
    const std::string file = test::patterned(9000);
    EngineHarness h;
    const int row = h.addWaiting("f.bin", "3");
    h.start(row);
    h.answerFirst(test::sizeAnswer(9000));
    EXPECT_EQ(h.f->lstPieces.rowCount(), 1);
    h.settle();
    EXPECT_EQ(textfile::readLines(h.definitionPath("f.bin"))->at(4), "1");
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text,
              "The server sends \"f.bin\" only as a whole, not in "
              "pieces. The download goes on over one connection.");
    FakeFetcher::body(h.newest(), file);
    EXPECT_EQ(h.fetcher().count(), 1u);
    EXPECT_EQ(test::readFile(h.targetPath("f.bin")), file);
    EXPECT_EQ(h.state(row), "Completed");
}

TEST(Start, AHandedSessionGoesWithEveryFetchAndItsCookiesEndWithTheDownload) {
    EngineHarness h;
    DefinitionFile definition;
    definition.fileName = "s.bin";
    definition.url = EngineHarness::urlOf("s.bin");
    definition.saveFolder = h.downloads();
    definition.pieces = "2";
    definition.extras = {{"Referrer", "http://www.example.org/page"}, {"User-Agent", "UA/1"}};
    const std::string path = h.definitionPath("s.bin");
    const std::string cookies = CookieFile::pathFor(path);
    std::string reason;
    ASSERT_TRUE(textfile::writeLines(path, definition.form1Lines()));
    ASSERT_TRUE(CookieFile::write(cookies, {definition.url, "sid=1"}, &reason)) << reason;
    h.f->downloads().add(path);
    h.start(h.f->lstDown.rowCount() - 1);
    h.answerFirstWithSize(4000);
    const std::string file = test::patterned(4000);
    for (int piece : {1, 2}) {
        const net::BrowserSession& session = h.ws(piece).request.session;
        EXPECT_EQ(session.referrer + " " + session.userAgent + " " + session.cookies + " " +
                      session.cookieUrl->text(),
                  "http://www.example.org/page UA/1 sid=1 " + definition.url);
    }
    EXPECT_EQ(h.fetcher().fetch(0).request.session.cookies, "sid=1");  // the first request
    test::serve(h.ws(1), file);
    test::serve(h.ws(2), file);
    EXPECT_EQ(h.state(0), "Completed");
    EXPECT_EQ(test::readFile(h.targetPath("s.bin")), file);
    EXPECT_FALSE(std::filesystem::exists(cookies));
}

TEST(Start, MissingFilesBadLinesAndUnusableAddressesStartNothing) {
    EngineHarness h;
    const int row = h.addWaiting("f.bin", "4");
    std::filesystem::remove(h.program.folder / "config.cfg");
    h.start(row);
    EXPECT_EQ(h.messages().back().text, "Config file not found. Configure Qiv.");
    h.program.writeSettings();
    std::filesystem::remove(h.definitionPath("f.bin"));
    h.start(row);
    EXPECT_EQ(h.messages().back().text, "Definition file not found. Please add the URL again.");
    DefinitionFile::writeForm1(h.definitionPath("f.bin"), "f.bin", "http://h/f.bin", "/tmp/", "17");
    h.start(row);
    EXPECT_EQ(h.messages().back().text, "An error ocurred. Please check the URL of the file.");
    for (const char* url : {"www.h.org/f.bin", "ftp://h.org/f.bin", "http://h.org/a\x01b"}) {
        EngineHarness e;
        e.start(e.addWaiting("f.bin", "1", url));
        EXPECT_EQ(e.state(0), "Error") << url;
        EXPECT_EQ(e.messages().back().text, "This URL cannot be downloaded.");
        EXPECT_EQ(e.fetcher().count(), 0u);
    }
}

TEST(Start, ADownloadAnotherProcessTransfersIsLeftAlone) {
    EngineHarness h;
    const int row = h.addWaiting("f.bin", "2");
    h.program.host.locks.heldElsewhere.insert(h.definitionPath("f.bin"));
    h.start(row);
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text,
              "\"f.bin\" is being transferred by another Tandu process. It is left alone here.");
    EXPECT_EQ(h.fetcher().count(), 0u);
    EXPECT_EQ(h.state(row), "Waiting");
}

// --- Download all -------------------------------------------------------------

TEST(DownloadAll, PausedFirstThenWaitingTopDownThenShutdown) {
    EngineHarness h;
    h.addWaiting("A", "1");
    h.addPaused("B", 1, 3, {"1-3"});
    h.addWaiting("C", "1");
    test::writeFile(h.targetPath("B"), "b");
    h.f->menAll.click();
    h.f->menShut.click();
    h.f->cmbDownSel_Click();
    EXPECT_EQ(h.state(1), "Downloading");
    test::serve(h.newest(), "bBB");
    EXPECT_EQ(h.state(1), "Completed");
    EXPECT_EQ(test::readFile(h.targetPath("B")), "bBB");
    // A starts in the same event, then C.
    for (const std::string name : {"A", "C"}) {
        h.answerFirstWithSize(2);
        test::serve(h.newest(), name + name);
    }
    EXPECT_EQ(h.state(0), "Completed");
    EXPECT_EQ(h.state(2), "Completed");
    EXPECT_EQ(test::readFile(h.targetPath("C")), "CC");
    ASSERT_EQ(h.program.host.launcher.launches.size(), 1u);
    EXPECT_TRUE(h.messages().empty());
}

TEST(DownloadAll, FailedRowsAreSilentAndPassedOverWithoutNesting) {
    EngineHarness h;
    h.addWaiting("A", "1");
    h.addWaiting("B", "1");
    h.f->menAll.click();
    h.f->cmbDownSel_Click();
    h.answerFirst("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\n");
    EXPECT_TRUE(h.messages().empty());
    EXPECT_EQ(h.state(0), "Error");
    EXPECT_TRUE(h.f->downloads().at(1).probing());

    EngineHarness e;
    for (int i = 0; i < 500; ++i) {
        e.addWaiting("bad" + std::to_string(i), "1", "nohost");
    }
    e.f->menAll.click();
    e.f->menShut.click();
    e.f->cmbDownSel_Click();
    EXPECT_EQ(e.state(499), "Error");
    EXPECT_TRUE(e.messages().empty());
    EXPECT_EQ(e.program.host.launcher.launches.size(), 1u);
}

TEST(Start, AFailedOrKilledFreshStartNeverBlocksTheNext) {
    // No progress file can be written: the start leaves no target to block the next.
    EngineHarness h;
    const std::string file = test::patterned(3000);
    std::filesystem::create_directories(h.progressPath("f.bin"));
    h.start(h.addWaiting("f.bin", "2"));
    h.answerFirstWithSize(3000);
    EXPECT_FALSE(test::fileExists(h.targetPath("f.bin")));
    std::filesystem::remove(h.progressPath("f.bin"));
    // Killed once the target was made: its progress file claims it, and only
    // what that counts is kept (after a power cut the rest may be zeros).
    test::writeFile(h.targetPath("f.bin"), file.substr(0, 700) + std::string(2300, '\0'));
    textfile::writeLines(h.progressPath("f.bin"), {"700-1500", "0-1500"});
    h.load();
    h.start(0);
    h.answerFirst(test::rangeAnswer(3000));
    EXPECT_EQ(h.progress("f.bin"), "700-1500 0-1500 ");
    test::serve(h.ws(1), file);
    test::serve(h.ws(2), file);
    EXPECT_EQ(h.state(0) + test::readFile(h.targetPath("f.bin")), "Completed" + file);
}

}  // namespace
}  // namespace tandu
