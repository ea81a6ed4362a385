/*
 * Answers HTTP requests from a registered table or a folder and can spoil the answer on purpose.
 * One acceptor thread starts a thread per connection; that thread reads the request head, records
 * it, works out an Answer and sends it as the path's fault dictates. The test's own thread changes
 * the tables meanwhile, so they are guarded by mutex_. The condition variable changed_ carries
 * three kinds of news: an answer was held, a path was released, the server is stopping. No socket
 * read or write happens under the lock, so a slow client does not block the others.
 */
#include "support/HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace swtest {

namespace {

constexpr std::size_t kMaxRequestHead = 16 * 1024;
constexpr std::size_t kMaxConnections = 32;
constexpr int kSocketTimeoutSeconds = 5;
// The acceptor looks at stopping_ between polls, so this bounds how long the destructor waits for
// an idle acceptor.
constexpr int kAcceptPollMilliseconds = 50;
constexpr std::chrono::milliseconds kStallInterval{250};

const char* reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "Unknown";
    }
}

// Compares whole components: "/a/../b" is refused, while "/a..b" passes.
bool hasParentComponent(const std::string& path)
{
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part == "..") return true;
    return false;
}

bool readWholeFile(const std::string& path, std::string& contents)
{
    struct stat status;
    // A directory can be opened as a stream on some systems, so anything but a regular file counts
    // as not found.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    contents = buffer.str();
    return true;
}

void setTimeouts(int fd)
{
    // After five seconds without progress recv and send fail with an error other than EINTR, which
    // readRequestHead and sendBytes take as the end of the connection.
    timeval timeout{kSocketTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

}  // namespace

HttpTestServer::HttpTestServer()
{
    // The descriptor stays local until every step has worked, so a failed setup leaves listenFd_
    // at -1 and no thread running.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        std::perror("HttpTestServer: socket");
        return;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // any free port
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("HttpTestServer: bind/listen");
        ::close(fd);
        return;
    }
    listenFd_ = fd;
    // getsockname has filled in the port the system chose, in network byte order.
    port_ = ntohs(address.sin_port);
    // Started last, as acceptLoop reads listenFd_ without the lock.
    acceptor_ = std::thread(&HttpTestServer::acceptLoop, this);
}

HttpTestServer::~HttpTestServer()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, so a thread that has just tested stopping_ and is about to wait
        // cannot miss the notification below.
        stopping_ = true;
        // Wakes connections blocked in a read or a write.
        for (int fd : openClients_) ::shutdown(fd, SHUT_RDWR);
    }
    changed_.notify_all();
    // The acceptor must end before connections_ is walked without the lock, and the listening
    // socket it polls is closed after that.
    if (acceptor_.joinable()) acceptor_.join();
    // The acceptor is gone, so the list no longer grows.
    for (auto& connection : connections_)
        if (connection->thread.joinable()) connection->thread.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string HttpTestServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string HttpTestServer::url(const std::string& path) const
{
    return baseUrl() + path;
}

void HttpTestServer::serveDirectory(const std::string& directory)
{
    std::lock_guard<std::mutex> lock(mutex_);
    directory_ = directory;
}

void HttpTestServer::addBody(const std::string& path, std::string body, std::string contentType)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // An existing entry for the path is overwritten. Just the body and content type matter here,
    // as answerFor takes the fault from faults_.
    Answer& answer = bodies_[path];
    answer.body = std::move(body);
    answer.contentType = std::move(contentType);
}

void HttpTestServer::setFault(const std::string& path, HttpFault fault)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A hold is kept in two places: faults_ decides how new answers behave, heldPaths_ keeps
    // answers already half sent waiting.
    faults_[path] = fault;
    if (fault.kind == HttpFault::Kind::Hold)
        heldPaths_.insert(path);
    else
        heldPaths_.erase(path);
}

void HttpTestServer::release(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        heldPaths_.erase(path);
        auto fault = faults_.find(path);
        // Other kinds of fault on the path survive a release.
        if (fault != faults_.end() && fault->second.kind == HttpFault::Kind::Hold) faults_.erase(fault);
    }
    changed_.notify_all();
}

bool HttpTestServer::waitUntilHeld(const std::string& path, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // heldArrivals_ is never lowered, so a hold reached earlier on this path, even one since
    // released, satisfies the wait at once.
    return changed_.wait_for(lock, timeout, [&] { return heldArrivals_[path] > 0; });
}

int HttpTestServer::requestCount(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Paths are stored without their query, so ask for "/a", not "/a?x=1".
    auto count = requestCounts_.find(path);
    return count == requestCounts_.end() ? 0 : count->second;
}

int HttpTestServer::totalRequests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    int total = 0;
    for (const auto& entry : requestCounts_) total += entry.second;
    return total;
}

std::string HttpTestServer::lastRequestHead(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto head = lastHeads_.find(path);
    return head == lastHeads_.end() ? std::string() : head->second;
}

const std::string& HttpTestServer::notFoundBody()
{
    static const std::string body =
        "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>\n";
    return body;
}

void HttpTestServer::acceptLoop()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
        }
        reapFinished();
        pollfd waiting{listenFd_, POLLIN, 0};
        if (::poll(&waiting, 1, kAcceptPollMilliseconds) <= 0) continue;
        const int client = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        setTimeouts(client);

        std::lock_guard<std::mutex> lock(mutex_);
        // stopping_ is tested again because the destructor may have run its shutdown pass since
        // the top of the loop; a client added now would be missed by it. With 32 clients open, the
        // next one is closed without an answer.
        if (stopping_ || openClients_.size() >= kMaxConnections) {
            ::close(client);
            continue;
        }
        openClients_.insert(client);
        // Each Connection has its own allocation, so the pointer given to the thread stays valid
        // when the vector grows or is reordered.
        connections_.push_back(std::make_unique<Connection>());
        Connection* connection = connections_.back().get();
        connection->thread = std::thread(&HttpTestServer::serve, this, client, connection);
    }
}

void HttpTestServer::reapFinished()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Moves the finished connections to the back, where they can be joined and erased as one
    // range.
    auto finished = std::stable_partition(connections_.begin(), connections_.end(),
                                          [](const auto& connection) { return !connection->finished; });
    // A finished connection no longer needs the lock, so joining here is safe.
    for (auto it = finished; it != connections_.end(); ++it) (*it)->thread.join();
    connections_.erase(finished, connections_.end());
}

void HttpTestServer::serve(int clientFd, Connection* connection)
{
    std::string head;
    if (readRequestHead(clientFd, head)) {
        std::istringstream requestLine(head.substr(0, head.find("\r\n")));
        std::string method, target;
        requestLine >> method >> target;
        // Drops the query: "/a.bin?v=2" is counted and looked up as "/a.bin". Without a "?" the
        // whole target is kept.
        const std::string path = target.substr(0, target.find('?'));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Counted before anything is sent, so a client holding its answer finds its request in
            // the count. Requests that end in 404 or 405 count too.
            ++requestCounts_[path];
            lastHeads_[path] = head;
        }
        sendAnswer(clientFd, path, answerFor(method, path), method == "HEAD");
    } else {
        closeClient(clientFd, false);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // The thread's last act, under the lock that reapFinished holds while it joins.
    connection->finished = true;
}

bool HttpTestServer::readRequestHead(int clientFd, std::string& head)
{
    std::array<char, 2048> buffer;
    while (head.size() < kMaxRequestHead) {
        const ssize_t got = ::recv(clientFd, buffer.data(), buffer.size(), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        head.append(buffer.data(), static_cast<std::size_t>(got));
        // Searches all the bytes so far, since the blank line may be split between two reads. The
        // head is cut before it, and anything after it is ignored.
        const std::size_t end = head.find("\r\n\r\n");
        if (end != std::string::npos) {
            head.resize(end);
            return true;
        }
    }
    // The size limit was reached without a blank line; the connection is closed unanswered.
    return false;
}

HttpTestServer::Answer HttpTestServer::answerFor(const std::string& method, const std::string& path)
{
    // Other methods get an empty 405, whatever fault the path has.
    if (method != "GET" && method != "HEAD") return Answer{405, "text/plain", "", HttpFault{}};
    Answer answer;
    bool found = false;
    std::string directory;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The fault is copied, so a later setFault changes later answers but not the kind of this
        // one.
        auto fault = faults_.find(path);
        if (fault != faults_.end()) answer.fault = fault->second;
        auto registered = bodies_.find(path);
        if (registered != bodies_.end()) {
            answer.body = registered->second.body;
            answer.contentType = registered->second.contentType;
            found = true;
        }
        // Copied so that the file can be read after the lock is let go.
        directory = directory_;
    }
    if (!found && !directory.empty() && !path.empty() && path[0] == '/' && !hasParentComponent(path)) {
        found = readWholeFile(directory + path, answer.body);
        answer.contentType = "application/octet-stream";
    }
    if (!found || answer.fault.kind == HttpFault::Kind::NotFound) {
        answer.status = 404;
        answer.contentType = "text/html";
        answer.body = notFoundBody();
        // A 404 page is sent whole: a Hold or Stall set on a path with no body has no effect.
        answer.fault = HttpFault{};
    }
    return answer;
}

void HttpTestServer::sendAnswer(int clientFd, const std::string& path, const Answer& answer, bool headOnly)
{
    std::string header = "HTTP/1.1 " + std::to_string(answer.status) + " " + reasonPhrase(answer.status) + "\r\n";
    header += "Content-Type: " + answer.contentType + "\r\n";
    // With a length of 10 and 4 bytes sent, a client can tell that 6 are missing. Without a length
    // the close marks the end, so the cut body looks complete.
    if (answer.fault.kind != HttpFault::Kind::CutShortNoLength)
        header += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    header += "Connection: close\r\n\r\n";
    // A HEAD answer keeps the headers, including the length, but skips sendBody and so its delays
    // and holds.
    if (sendBytes(clientFd, header.data(), header.size()) && !headOnly) sendBody(clientFd, path, answer);
    closeClient(clientFd, answer.fault.kind == HttpFault::Kind::ResetMidBody);
}

bool HttpTestServer::sendBody(int clientFd, const std::string& path, const Answer& answer)
{
    const std::string& body = answer.body;
    const HttpFault& fault = answer.fault;
    // Capped at the body's size, so a large sentBytes means the whole body.
    const std::size_t first = std::min(fault.sentBytes, body.size());
    switch (fault.kind) {
    case HttpFault::Kind::None:
    case HttpFault::Kind::NotFound:
        return sendBytes(clientFd, body.data(), body.size());
    case HttpFault::Kind::CutShortWithLength:
    case HttpFault::Kind::CutShortNoLength:
    case HttpFault::Kind::ResetMidBody:
        return sendBytes(clientFd, body.data(), first);
    case HttpFault::Kind::Stall:
        if (!sendBytes(clientFd, body.data(), first)) return false;
        // The pause comes before each byte: 10 bytes with sentBytes 4 leave 6 single bytes, about
        // 1.5 seconds.
        for (std::size_t offset = first; offset < body.size(); ++offset)
            if (!pause(kStallInterval) || !sendBytes(clientFd, body.data() + offset, 1)) return false;
        return true;
    case HttpFault::Kind::SlowSteady: {
        // A chunk of 0 would never advance the offset. A 10-byte body in chunks of 4 goes out as
        // 4, 4 and 2, with two pauses between.
        const std::size_t chunk = std::max<std::size_t>(fault.chunkBytes, 1);
        for (std::size_t offset = 0; offset < body.size(); offset += chunk) {
            if (offset > 0 && !pause(fault.interval)) return false;
            if (!sendBytes(clientFd, body.data() + offset, std::min(chunk, body.size() - offset))) return false;
        }
        return true;
    }
    case HttpFault::Kind::Hold: {
        if (!sendBytes(clientFd, body.data(), first)) return false;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The arrival is announced and the wait begun under one lock, so a release prompted by
            // waitUntilHeld cannot slip in between.
            ++heldArrivals_[path];
            changed_.notify_all();
            changed_.wait(lock, [&] { return stopping_ || heldPaths_.count(path) == 0; });
            if (stopping_) return false;
        }
        return sendBytes(clientFd, body.data() + first, body.size() - first);
    }
    }
    return false;
}

bool HttpTestServer::sendBytes(int clientFd, const char* data, std::size_t size)
{
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a client that has gone into an error; otherwise SIGPIPE
        // could end the test process. send may take part of the data, hence the loop.
        const ssize_t sent = ::send(clientFd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

bool HttpTestServer::pause(std::chrono::milliseconds duration)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for gives the predicate's value, true when stopping, hence the negation. A notification
    // from release wakes it but does not shorten the pause.
    return !changed_.wait_for(lock, duration, [&] { return stopping_; });
}

void HttpTestServer::closeClient(int clientFd, bool reset)
{
    // Under the lock, so the destructor never shuts down a reused number.
    std::lock_guard<std::mutex> lock(mutex_);
    openClients_.erase(clientFd);
    if (reset) {
        // Lingering for zero seconds makes close drop unsent data and send a reset instead of an
        // orderly end.
        linger abort{1, 0};
        ::setsockopt(clientFd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(clientFd);
}

}  // namespace swtest
