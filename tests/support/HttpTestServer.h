// A small HTTP/1.1 server for tests, on 127.0.0.1 and a free port.
//
// Serves files below a folder and bodies registered by path (registered
// bodies win), one request per connection. Each path can be given a fault:
// a 404 page, a body cut short, a reset connection, a stall, a slow sender or
// an answer held half-way until the test releases it. The server counts the
// requests of each path and stops by itself when destroyed; every wait in it
// ends when it stops, and socket reads and writes time out.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace swtest {

// How the server answers one path.
struct HttpFault {
    enum class Kind {
        None,                // the body, whole
        NotFound,            // 404 with notFoundBody()
        CutShortWithLength,  // announces the whole length, sends sentBytes, closes
        CutShortNoLength,    // no Content-Length, sends sentBytes, closes
        ResetMidBody,        // sends sentBytes, then resets the connection
        Stall,               // sends sentBytes, then one byte per quarter second
        SlowSteady,          // chunkBytes every interval, until the body is sent
        Hold,                // sends sentBytes, then waits for release()
    };

    Kind kind = Kind::None;
    std::size_t sentBytes = 0;
    std::size_t chunkBytes = 0;
    std::chrono::milliseconds interval{0};

    static HttpFault notFound() { return {Kind::NotFound}; }
    static HttpFault cutShort(std::size_t sent, bool withContentLength)
    {
        return {withContentLength ? Kind::CutShortWithLength : Kind::CutShortNoLength, sent};
    }
    static HttpFault resetAfter(std::size_t sent) { return {Kind::ResetMidBody, sent}; }
    static HttpFault stallAfter(std::size_t sent) { return {Kind::Stall, sent}; }
    static HttpFault slowSteady(std::size_t chunk, std::chrono::milliseconds every)
    {
        return {Kind::SlowSteady, 0, chunk, every};
    }
    static HttpFault holdAfter(std::size_t sent) { return {Kind::Hold, sent}; }
};

class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // False when the socket could not be set up (the reason is on stderr).
    bool isRunning() const { return listenFd_ >= 0; }
    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;
    // baseUrl() + path; path starts with "/".
    std::string url(const std::string& path) const;

    // Files below directory answer at "/" + their relative path.
    void serveDirectory(const std::string& directory);
    void addBody(const std::string& path, std::string body,
                 std::string contentType = "application/octet-stream");
    void setFault(const std::string& path, HttpFault fault);

    // Held answers on path go on, and later ones on it are no longer held.
    void release(const std::string& path);
    // True once an answer on path has reached its hold point, false when
    // none does within timeout.
    bool waitUntilHeld(const std::string& path, std::chrono::milliseconds timeout);

    int requestCount(const std::string& path) const;
    int totalRequests() const;
    // Request line and headers of the last request for path; empty if none.
    std::string lastRequestHead(const std::string& path) const;

    static const std::string& notFoundBody();

private:
    struct Answer {
        int status = 200;
        std::string contentType;
        std::string body;
        HttpFault fault;
    };
    struct Connection {
        std::thread thread;
        bool finished = false;
    };

    void acceptLoop();
    void serve(int clientFd, Connection* connection);
    bool readRequestHead(int clientFd, std::string& head);
    Answer answerFor(const std::string& method, const std::string& path);
    void sendAnswer(int clientFd, const std::string& path, const Answer& answer, bool headOnly);
    bool sendBody(int clientFd, const std::string& path, const Answer& answer);
    bool sendBytes(int clientFd, const char* data, std::size_t size);
    // Sleeps, unless the server stops first; false when it stopped.
    bool pause(std::chrono::milliseconds duration);
    void closeClient(int clientFd, bool reset);
    void reapFinished();

    int listenFd_ = -1;
    std::uint16_t port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::string directory_;
    std::map<std::string, Answer> bodies_;
    std::map<std::string, HttpFault> faults_;
    std::map<std::string, int> requestCounts_;
    std::map<std::string, std::string> lastHeads_;
    std::set<std::string> heldPaths_;
    std::set<int> openClients_;
    std::map<std::string, int> heldArrivals_;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::thread acceptor_;
};

}  // namespace swtest
