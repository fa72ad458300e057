#include <gtest/gtest.h>

#include <chrono>

#include "CurlFetcher.h"
#include "EventLoopWatcher.h"
#include "LoopbackServer.h"
#include "TempFolder.h"

namespace tandu {
namespace {

using namespace std::chrono_literals;
using Kind = net::FetchRequest::Kind;
using FailKind = net::FetchFailure::Kind;

struct Outcome {
    std::optional<net::AnswerHead> head;
    std::string body;
    std::size_t largestChunk = 0;
    bool ended = false;
    std::optional<net::FetchFailure> failure;
};

class CurlFetcherTest : public ::testing::Test {
protected:
    CurlFetcherTest() {
        fetcher.options().connectTo = {":80:127.0.0.1:" + port()};
        fetcher.options().stallTimeout = 1s;
    }

    std::string port() const { return std::to_string(server.port()); }
    static net::FetchRequest request(const std::string& text, Kind kind = Kind::Get,
                                     bool follow = false) {
        net::FetchRequest r;
        r.url = *net::Url::parse(text);
        r.kind = kind;
        r.followRedirects = follow;
        return r;
    }
    // Runs one fetch to its end; `each` runs before each chunk is taken.
    Outcome fetch(const net::FetchRequest& r, std::function<void()> each = {}) {
        Outcome out;
        net::FetchHandlers handlers;
        handlers.onHead = [&](const net::AnswerHead& head) { out.head = head; };
        handlers.onBody = [&](std::string_view bytes) {
            if (each) {
                each();
            }
            out.body += bytes;
            out.largestChunk = std::max(out.largestChunk, bytes.size());
        };
        handlers.onEnd = [&] { out.ended = true; };
        handlers.onFailure = [&](const net::FetchFailure& failure) { out.failure = failure; };
        current = fetcher.start(r, handlers);
        for (const auto end = std::chrono::steady_clock::now() + 20s;
             !out.ended && !out.failure && std::chrono::steady_clock::now() < end;) {
            loop.runOnce(50ms);
        }
        current.reset();
        return out;
    }

    test::LoopbackServer server{[this](const std::string& request) { return answer(request); }};
    std::function<std::string(const std::string&)> answer = [](const std::string&) {
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    };
    EventLoop loop;
    EventLoopWatcher watcher{loop};
    CurlFetcher fetcher{watcher, CurlFetcher::Options{}};
    std::unique_ptr<net::Fetch> current;
};

TEST_F(CurlFetcherTest, OneRequestFormOnEveryPortOverConnectionsKeptForTheNextRequest) {
    server.keepConnections();
    auto ranged = [](std::string text, std::int64_t first, std::optional<std::int64_t> last) {
        net::FetchRequest r = request(text);
        r.range = net::FetchRequest::Range{first, last};
        return r;
    };
    const std::string agent =
        "\r\nUser-Agent: Tandu/1.0\r\nAccept: */*\r\nAccept-Encoding: identity\r\n\r\n";
    const std::vector<std::pair<net::FetchRequest, std::string>> cases = {
        {request("http://127.0.0.1/f.zip", Kind::Head),
         "HEAD /f.zip HTTP/1.1\r\nHost: 127.0.0.1" + agent},
        {ranged("http://www.example.com/d/f.zip", 100, 3000000),
         "GET /d/f.zip HTTP/1.1\r\nHost: www.example.com\r\nRange: bytes=100-3000000" + agent},
        {request(" http://www.example.com/a b ", Kind::Head),
         "HEAD /a%20b HTTP/1.1\r\nHost: www.example.com" + agent},
        {ranged("http://127.0.0.1:" + port() + "/a b?q", 7, std::nullopt),
         "GET /a%20b?q HTTP/1.1\r\nHost: 127.0.0.1:" + port() + "\r\nRange: bytes=7-" + agent},
        {request("http://u:p%40ss@127.0.0.1/f", Kind::Head),
         "HEAD /f HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic dTpwQHNz" + agent},
    };
    for (const auto& [r, bytes] : cases) {
        const Outcome out = fetch(r);
        EXPECT_TRUE(out.ended && out.head && out.head->status == 200) << r.url.text();
        EXPECT_EQ(out.body, r.kind == Kind::Head ? "" : "ok");
        EXPECT_EQ(server.requests().back(), bytes);
    }
    // One connection per host and port, though each fetch had a handle of its own.
    EXPECT_EQ(server.requests().size(), cases.size());
    EXPECT_EQ(server.connections(), 3);
    // A fetch its handler ends on the answer's last bytes leaves the connection too.
    net::FetchHandlers ending;
    ending.onBody = [&](std::string_view) { current.reset(); };
    current = fetcher.start(request("http://127.0.0.1/f"), ending);
    while (current) {
        loop.runOnce(50ms);
    }
    fetch(request("http://127.0.0.1/f"));
    EXPECT_EQ(server.connections(), 3);
}

TEST_F(CurlFetcherTest, APasswordGoesOnlyToItsOwnSchemeHostAndPortOnEveryHop) {
    test::LoopbackServer other{[](const std::string&) {
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    }};
    answer = [&](const std::string& request) -> std::string {
        const std::string to = request.rfind("GET /away", 0) == 0
                                   ? "http://127.0.0.1:" + std::to_string(other.port()) + "/f"
                                   : "/f";
        return request.rfind("GET /f", 0) == 0
                   ? "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"
                   : "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\n\r\n";
    };
    const std::string own = "http://u:p@127.0.0.1:" + port();
    const auto authorized = [](const std::string& request) {
        return request.find("Authorization: Basic dTpw\r\n") != std::string::npos;
    };
    // Another port of the same host never sees it.
    EXPECT_TRUE(fetch(request(own + "/away", Kind::Get, true)).ended);
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_FALSE(authorized(other.requests()[0]));
    // A hop to the same place carries it, and so does each piece that goes there later.
    EXPECT_TRUE(fetch(request(own + "/here", Kind::Get, true)).ended);
    EXPECT_TRUE(authorized(server.requests().back()));
    net::FetchRequest piece = request("http://127.0.0.1:" + port() + "/f");
    piece.credentialsFrom = net::Url::parse(own + "/here");
    fetch(piece);
    EXPECT_TRUE(authorized(server.requests().back()));
}

TEST_F(CurlFetcherTest, ProxyVariablesCarryHttpAsAbsoluteAddressHttpsAsConnectSpareNoProxyHosts) {
    const std::string proxy = "http://127.0.0.1:" + port();
    ::setenv("http_proxy", proxy.c_str(), 1);
    ::setenv("https_proxy", proxy.c_str(), 1);
    ::setenv("no_proxy", "127.0.0.1", 1);
    fetcher.options().connectTo.clear();
    answer = [](const std::string& request) -> std::string {
        return request.rfind("CONNECT ", 0) == 0 ? "HTTP/1.1 403 Forbidden\r\n\r\n"
                                                 : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    };
    net::FetchRequest piece = request("http://www.example.com/d/f.zip");
    piece.range = net::FetchRequest::Range{100, 3000000};
    // A piece, Check URL's HEAD and connect, and a host the proxy must not see.
    const std::vector<std::pair<net::FetchRequest, std::string>> cases = {
        {piece,
         "GET http://www.example.com/d/f.zip HTTP/1.1\r\nHost: www.example.com\r\nRange: bytes="},
        {request("http://www.example.com/f", Kind::Head, true),
         "HEAD http://www.example.com/f HTTP/1.1\r\nHost: www.example.com\r\n"},
        {request("https://secure.example/f", Kind::Connect),
         "CONNECT secure.example:443 HTTP/1.1\r\nHost: secure.example:443\r\n"},
        {request("http://127.0.0.1:" + port() + "/f"),
         "GET /f HTTP/1.1\r\nHost: 127.0.0.1:" + port() + "\r\nUser-Agent: Tandu/1.0\r\n"},
    };
    for (const auto& [r, start] : cases) {
        const Outcome out = fetch(r);
        EXPECT_EQ(server.requests().back().substr(0, start.size()), start);
        EXPECT_EQ(out.failure ? out.failure->message : std::to_string(out.ended),
                  r.url.scheme() == "http" ? "1"
                                           : "The connection to secure.example:443 broke: "
                                             "CONNECT tunnel failed, response 403");
    }
    ::unsetenv("http_proxy");
    ::unsetenv("https_proxy");
    ::unsetenv("no_proxy");
}

TEST_F(CurlFetcherTest, RedirectsAreFollowedUpToTenHopsOverTheSameConnection) {
    server.keepConnections();
    answer = [this](const std::string& request) -> std::string {
        const std::size_t hop = request.find("/r/");
        const int n = hop == std::string::npos ? 0 : std::atoi(request.c_str() + hop + 3);
        const std::string to = request.find("/loop") != std::string::npos ? "/loop"
                               : request.find("/far") != std::string::npos
                                   ? "http://127.0.0.1:" + port() + "/r/0"
                                   : "/r/" + std::to_string(n - 1);
        if (to == "/r/-1") {
            return "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone";
        }
        return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 5\r\n\r\nmoved";
    };
    const Outcome ten = fetch(request("http://127.0.0.1/r/10", Kind::Get, true));
    EXPECT_TRUE(ten.ended && ten.body == "done");
    EXPECT_EQ(ten.head->url.text(), "http://127.0.0.1/r/0");
    EXPECT_EQ(server.requests().size(), 11u);
    EXPECT_EQ(server.connections(), 1);
    EXPECT_EQ(fetch(request("http://127.0.0.1/far", Kind::Get, true)).body, "done");
    EXPECT_EQ(server.requests().back().substr(0, 40),
              "GET /r/0 HTTP/1.1\r\nHost: 127.0.0.1:" + port());
    for (const auto& [text, message] : std::vector<std::pair<std::string, std::string>>{
             {"http://127.0.0.1/r/11", "More than 10 redirects from http://127.0.0.1/r/11."},
             {"http://127.0.0.1/loop",
              "The server redirects in a loop (http://127.0.0.1/loop)."}}) {
        const Outcome out = fetch(request(text, Kind::Get, true));
        ASSERT_TRUE(out.failure) << text;
        EXPECT_EQ(out.failure->kind, FailKind::Redirect);
        EXPECT_EQ(out.failure->message, message);
        EXPECT_TRUE(!out.head && out.body.empty());
    }
    // Without following, the redirect itself is the answer.
    EXPECT_EQ(fetch(request("http://127.0.0.1/r/1")).head->status, 302);
}

TEST_F(CurlFetcherTest, BrowserSessionGoesAsTheBrowserWouldAndCookiesOnlyToTheirHost) {
    answer = [this](const std::string& request) -> std::string {
        const auto to = request.find("/start") != std::string::npos ? std::string("/same")
                        : request.find("/same") != std::string::npos
                            ? "http://localhost:" + port() + "/other"
                            : std::string();
        return to.empty()
                   ? "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"
                   : "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\n\r\n";
    };
    net::FetchRequest r = request("http://127.0.0.1/start", Kind::Get, true);
    r.session = {"http://127.0.0.1/page", "Browser/9", "sid=abc; theme=dark",
                 net::Url::parse("http://127.0.0.1/start")};
    EXPECT_TRUE(fetch(r).ended);
    const std::string asBrowser =
        "User-Agent: Browser/9\r\nAccept: */*\r\nReferer: http://127.0.0.1/page\r\n";
    ASSERT_EQ(server.requests().size(), 3u);
    for (int i : {0, 1}) {  // the link and a redirect on its own host: the cookies go
        EXPECT_NE(server.requests()[i].find("HTTP/1.1\r\nHost: 127.0.0.1\r\n" + asBrowser),
                  std::string::npos)
            << server.requests()[i];
        EXPECT_NE(server.requests()[i].find("Cookie: theme=dark; sid=abc\r\n"), std::string::npos);
    }
    // Another site gets the browser's face but none of the cookies.
    EXPECT_NE(server.requests()[2].find(asBrowser), std::string::npos);
    EXPECT_EQ(server.requests()[2].find("Cookie"), std::string::npos) << server.requests()[2];
    // Cookies handed with an https link and an https page never go over plain
    // http (libcurl, as browsers, trusts only localhost's plain http).
    r = request("http://www.example.com/other");
    r.session = {"https://www.example.com/page", "", "sid=abc",
                 net::Url::parse("https://www.example.com/f")};
    EXPECT_TRUE(fetch(r).ended);
    EXPECT_EQ(server.requests().back().find("Cookie"), std::string::npos);
    EXPECT_EQ(server.requests().back().find("Referer"), std::string::npos);
}

// The guards of a redirect: a URL's password never reaches another host, and
// an https download never goes on over plain http.
TEST_F(CurlFetcherTest, ARedirectNeitherCarriesThePasswordToAnotherHostNorLeavesHttps) {
    test::LoopbackServer elsewhere{[](const std::string&) {
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    }};
    const std::string other = std::to_string(elsewhere.port());
    fetcher.options().connectTo = {"elsewhere.test:80:127.0.0.1:" + other,
                                   ":80:127.0.0.1:" + port()};
    answer = [](const std::string&) {
        return std::string(
            "HTTP/1.1 302 Found\r\nLocation: http://elsewhere.test/f\r\nContent-Length: 0\r\n\r\n");
    };
    const Outcome moved = fetch(request("http://u:secret@127.0.0.1/f", Kind::Get, true));
    EXPECT_TRUE(moved.ended && moved.body == "ok");
    ASSERT_EQ(elsewhere.requests().size(), 1u);
    EXPECT_EQ(elsewhere.requests()[0].find("Authorization"), std::string::npos)
        << elsewhere.requests()[0];
    EXPECT_NE(server.requests().back().find("Authorization: Basic dTpzZWNyZXQ="),
              std::string::npos);

    test::TempFolder folder;
    const test::TestCertificate certificate("secure.test", folder / "ca.pem");
    test::LoopbackServer secure{[](const std::string&) {
        return std::string(
            "HTTP/1.1 301 Moved\r\nLocation: http://elsewhere.test/f\r\nContent-Length: 0\r\n\r\n");
    }};
    secure.useTls(certificate);
    fetcher.options().caFile = certificate.pemPath();
    fetcher.options().connectTo = {"secure.test:443:127.0.0.1:" + std::to_string(secure.port()),
                                   "elsewhere.test:80:127.0.0.1:" + other};
    const Outcome refused = fetch(request("https://secure.test/f", Kind::Get, true));
    ASSERT_TRUE(refused.failure);
    EXPECT_EQ(refused.failure->kind, FailKind::Redirect);
    EXPECT_EQ(refused.failure->message,
              "Refused a redirect from https to http (http://elsewhere.test/f): the download "
              "would not be encrypted.");
    EXPECT_EQ(secure.requests().size(), 1u);
    EXPECT_EQ(elsewhere.requests().size(), 1u);  // nothing more went there
}

TEST_F(CurlFetcherTest, BodyComesWholeInBoundedChunks) {
    const std::string file = test::patterned(3'000'001);
    answer = test::LoopbackServer::serving(file);
    fetcher.options().chunkSize = 16 * 1024;
    const Outcome out = fetch(request("http://127.0.0.1/f"));
    EXPECT_TRUE(out.ended && out.body == file);
    EXPECT_LE(out.largestChunk, 16u * 1024);
}

TEST_F(CurlFetcherTest, HandlersMayStartAndStopFetchesAndRunANestedLoopWhileBytesArrive) {
    const std::string file(2'000'000, 'z');
    answer = test::LoopbackServer::serving(file);
    fetcher.options().chunkSize = 16 * 1024;
    std::string second;
    bool secondEnded = false;
    net::FetchHandlers handlers;
    handlers.onBody = [&](std::string_view bytes) { second += bytes; };
    handlers.onEnd = [&] { secondEnded = true; };
    std::unique_ptr<net::Fetch> stopped, started;
    const Outcome out = fetch(request("http://127.0.0.1/f"), [&] {
        if (!started) {
            // Called from inside libcurl: nothing here may reach it again at once.
            stopped = fetcher.start(request("http://127.0.0.1/f"), {});
            started = fetcher.start(request("http://127.0.0.1/f"), handlers);
            for (int round = 0; round < 10; ++round) {
                loop.runOnce(20ms);
            }
            stopped.reset();
        }
    });
    for (const auto end = std::chrono::steady_clock::now() + 20s;
         !secondEnded && std::chrono::steady_clock::now() < end;) {
        loop.runOnce(50ms);
    }
    EXPECT_TRUE(out.ended && out.body == file);
    EXPECT_TRUE(secondEnded && second == file);
}

// Silence, or a trickle below the floor (1 KB/s) for the stall time, breaks
// the connection long before the answer's end.
TEST_F(CurlFetcherTest, ATrickleBreaksAndAClosedOrCutConnectionFails) {
    server.pace(10);
    answer = [](const std::string&) {
        return "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n" + std::string(99, 'x');
    };
    const auto started = std::chrono::steady_clock::now();
    Outcome out = fetch(request("http://127.0.0.1/f"));
    ASSERT_TRUE(out.failure && out.failure->retryable() && out.body.size() < 50);
    EXPECT_EQ(out.failure->kind, FailKind::Timeout);
    EXPECT_EQ(out.failure->message,
              "The connection to 127.0.0.1:80 brought less than 1 KB/s for 1 seconds.");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    server.pace(0);

    for (const auto& [reply, kind, message] :
         std::vector<std::tuple<std::string, FailKind, std::string>>{
             {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly this", FailKind::Broken,
              "The connection to 127.0.0.1:80 broke: transfer closed with 991 bytes remaining to "
              "read"},
             {"", FailKind::Broken, "127.0.0.1:80 closed the connection without an answer."}}) {
        answer = [reply = reply](const std::string&) { return reply; };
        out = fetch(request("http://127.0.0.1/f"));
        ASSERT_TRUE(out.failure) << reply;
        EXPECT_EQ(out.failure->kind, kind) << reply;
        EXPECT_EQ(out.failure->message, message);
    }
}

}  // namespace
}  // namespace tandu
