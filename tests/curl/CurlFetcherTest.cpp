#include <gtest/gtest.h>

#include <chrono>

#include "CurlFetcher.h"
#include "EventLoopWatcher.h"
#include "LoopbackServer.h"

namespace tandu {
namespace {

using namespace std::chrono_literals;
using Kind = net::FetchRequest::Kind;

// What one fetch delivered, in order.
struct Outcome {
    std::optional<net::AnswerHead> head;
    std::string body;
    std::size_t largestChunk = 0;
    bool ended = false;
    std::optional<net::FetchFailure> failure;
    bool done() const { return ended || failure; }
};

class CurlFetcherTest : public ::testing::Test {
protected:
    explicit CurlFetcherTest() { fetcher.setConnectTo({":80:127.0.0.1:" + port()}); }

    std::string port() const { return std::to_string(server.port()); }
    net::FetchRequest request(const std::string& text, Kind kind = Kind::Get) {
        net::FetchRequest r;
        r.url = *net::Url::parse(text);
        r.kind = kind;
        return r;
    }
    // Runs one fetch to its end; `onBody` may refuse bytes.
    Outcome fetch(const net::FetchRequest& r, std::function<bool(std::string_view)> onBody = {}) {
        Outcome out;
        net::FetchHandlers handlers;
        handlers.onHead = [&](const net::AnswerHead& head) { out.head = head; };
        handlers.onBody = [&](std::string_view bytes) {
            if (onBody && !onBody(bytes)) {
                return false;
            }
            out.body += bytes;
            out.largestChunk = std::max(out.largestChunk, bytes.size());
            return true;
        };
        handlers.onEnd = [&] { out.ended = true; };
        handlers.onFailure = [&](const net::FetchFailure& failure) { out.failure = failure; };
        current = fetcher.start(r, handlers);
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!out.done() && std::chrono::steady_clock::now() < deadline) {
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
    CurlFetcher fetcher{watcher, [] {
                            CurlFetcher::Options options;
                            options.stallTimeout = 1s;
                            return options;
                        }()};
    std::unique_ptr<net::Fetch> current;
};

TEST_F(CurlFetcherTest, PlainHttpOnPort80KeepsItsExactRequestsOthersGetHostAndAgent) {
    auto ranged = [&](std::string text, std::int64_t first, std::optional<std::int64_t> last) {
        net::FetchRequest r = request(text);
        r.range = net::FetchRequest::Range{first, last};
        return r;
    };
    const std::vector<std::pair<net::FetchRequest, std::string>> cases = {
        {request("http://127.0.0.1/f.zip", Kind::Head),
         "HEAD http://127.0.0.1/f.zip HTTP/1.0\r\n\r\n"},
        {ranged("http://www.example.com/d/f.zip", 100, 3000000),
         "GET http://www.example.com/d/f.zip HTTP/1.0\r\nRange: bytes=100-3000000\r\n\r\n"},
        {request(" http://www.example.com/a b ", Kind::Head),
         "HEAD  http://www.example.com/a b  HTTP/1.0\r\n\r\n"},
        {ranged("http://127.0.0.1:" + port() + "/a b?q", 7, std::nullopt),
         "GET /a%20b?q HTTP/1.1\r\nHost: 127.0.0.1:" + port() +
             "\r\nRange: bytes=7-\r\nUser-Agent: Tandu/1.0\r\nAccept: */*\r\n\r\n"},
        {request("http://u:p%40ss@127.0.0.1/f", Kind::Head),
         "HEAD /f HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic dTpwQHNz\r\n"
         "User-Agent: Tandu/1.0\r\nAccept: */*\r\n\r\n"},
    };
    for (const auto& [r, bytes] : cases) {
        const Outcome out = fetch(r);
        EXPECT_TRUE(out.ended) << r.url.text();
        ASSERT_TRUE(out.head) << r.url.text();
        EXPECT_EQ(out.head->status, 200);
        EXPECT_EQ(out.body, r.kind == Kind::Head ? "" : "ok");
        EXPECT_EQ(server.requests().back(), bytes);
    }
    EXPECT_EQ(server.requests().size(), cases.size());
}

TEST_F(CurlFetcherTest, RedirectsAreFollowedUpToTenHopsWithEachHopsOwnRequestForm) {
    answer = [this](const std::string& request) -> std::string {
        const std::size_t at = request.find("/r/");
        if (request.find("/loop") != std::string::npos) {
            return "HTTP/1.1 301 Moved\r\nLocation: /loop\r\nContent-Length: 0\r\n\r\n";
        }
        if (request.find("/far") != std::string::npos) {
            return "HTTP/1.1 308 Moved\r\nLocation: http://127.0.0.1:" + port() +
                   "/r/0\r\nContent-Length: 0\r\n\r\n";
        }
        const int n = std::stoi(request.substr(at + 3));
        if (n == 0) {
            return "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\ndone";
        }
        return "HTTP/1.1 302 Found\r\nLocation: /r/" + std::to_string(n - 1) +
               "\r\nContent-Length: 5\r\n\r\nmoved";
    };
    auto follow = [&](const std::string& text) {
        net::FetchRequest r = request(text);
        r.followRedirects = true;
        return fetch(r);
    };
    const Outcome ten = follow("http://127.0.0.1/r/10");
    ASSERT_TRUE(ten.ended);
    EXPECT_EQ(ten.body, "done");
    EXPECT_EQ(ten.head->url.text(), "http://127.0.0.1/r/0");
    EXPECT_EQ(server.requests().size(), 11u);

    const Outcome far = follow("http://127.0.0.1/far");
    EXPECT_EQ(far.body, "done");
    EXPECT_EQ(server.requests().back(), "GET /r/0 HTTP/1.1\r\nHost: 127.0.0.1:" + port() +
                                            "\r\nUser-Agent: Tandu/1.0\r\nAccept: */*\r\n\r\n");

    const std::vector<std::pair<std::string, std::string>> refused = {
        {"http://127.0.0.1/r/11", "More than 10 redirects from http://127.0.0.1/r/11."},
        {"http://127.0.0.1/loop", "The server redirects in a loop (http://127.0.0.1/loop)."},
    };
    for (const auto& [text, message] : refused) {
        const Outcome out = follow(text);
        ASSERT_TRUE(out.failure) << text;
        EXPECT_EQ(out.failure->kind, net::FetchFailure::Kind::Redirect);
        EXPECT_EQ(out.failure->message, message);
        EXPECT_FALSE(out.head);
        EXPECT_EQ(out.body, "");
    }
    // Without following, the redirect itself is the answer.
    EXPECT_EQ(fetch(request("http://127.0.0.1/r/1")).head->status, 302);
}

TEST_F(CurlFetcherTest, BodyComesInBoundedChunksAndWaitsWhileTheHandlerIsFull) {
    std::string file(3'000'001, '\0');
    for (std::size_t i = 0; i < file.size(); ++i) {
        file[i] = static_cast<char>(i * 131 + i / 4099);
    }
    answer = test::LoopbackServer::serving(file);
    int offers = 0;
    int refusals = 0;
    const Outcome out = fetch(request("http://127.0.0.1/f"), [&](std::string_view) {
        // Every third offer finds the buffer full; it empties on the next round.
        if (++offers % 3 != 0) {
            return true;
        }
        ++refusals;
        loop.post([this] { current->resume(); });
        return false;
    });
    ASSERT_TRUE(out.ended);
    EXPECT_TRUE(out.body == file);
    EXPECT_LE(out.largestChunk, 64u * 1024);
    EXPECT_GT(refusals, 10);
}

TEST_F(CurlFetcherTest, SilenceBreaksAClosedOrCutConnectionFailsAndAPausedOneWaits) {
    using FailKind = net::FetchFailure::Kind;

    // Silent after the head.
    server.holdBodiesAfter(1);
    const auto started = std::chrono::steady_clock::now();
    Outcome out = fetch(request("http://127.0.0.1/f"));
    ASSERT_TRUE(out.failure);
    EXPECT_EQ(out.failure->kind, FailKind::Timeout);
    EXPECT_EQ(out.failure->message, "No answer from 127.0.0.1:80 for 1 seconds.");
    EXPECT_TRUE(out.failure->retryable());
    EXPECT_EQ(out.body, "o");
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    server.release();

    // A handler that keeps the bytes waiting longer than the silence limit.
    const auto pausedAt = std::chrono::steady_clock::now();
    bool refused = false;
    out = fetch(request("http://127.0.0.1/f"), [&](std::string_view) {
        if (!refused) {
            refused = true;
            loop.addTimer(1500ms, [this] { current->resume(); });
        }
        return std::chrono::steady_clock::now() - pausedAt > 1400ms;
    });
    EXPECT_TRUE(out.ended);
    EXPECT_EQ(out.body, "ok");

    const std::vector<std::tuple<std::string, FailKind, std::string>> broken = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly this", FailKind::Broken,
         "The connection to 127.0.0.1:80 broke: transfer closed with 991 bytes remaining to read"},
        {"", FailKind::Broken, "127.0.0.1:80 closed the connection without an answer."},
        {"SSH-2.0-OpenSSH\r\n\r\n", FailKind::BadAnswer,
         "Unusable answer from 127.0.0.1:80: Received HTTP/0.9 when not allowed"},
    };
    for (const auto& [reply, kind, message] : broken) {
        answer = [reply = reply](const std::string&) { return reply; };
        out = fetch(request("http://127.0.0.1/f"));
        ASSERT_TRUE(out.failure) << reply;
        EXPECT_EQ(out.failure->kind, kind) << reply;
        EXPECT_EQ(out.failure->message, message);
    }
}

}  // namespace
}  // namespace tandu
