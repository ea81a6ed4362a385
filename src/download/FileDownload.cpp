#include "download/FileDownload.h"
#include "download/FileDownloadShared.h"

#include "engine/base/Log.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace {

constexpr const char* kTag = "FileDownload";
// libcurl's default of 16 KiB costs a write and a progress call every 16 KiB;
// archives run to megabytes.
constexpr long kReceiveBufferBytes = 512 * 1024;

// libcurl and the two dozen libraries behind it (TLS, Kerberos, LDAP...)
// are loaded at the first download instead of at launch, where relocating
// them delayed the first frame; its calls go through this table.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
    decltype(&curl_free) free = nullptr;
};

constexpr const char* kCurlLibrary = SW_CURL_LIBRARY;

template <typename Function>
bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Loaded once and never unloaded: detached workers may still be inside it
// at exit. Null when the library or one of its functions is missing.
const Curl* loadCurl()
{
    void* library = dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        ENG_LOGE(kTag, "cannot load %s: %s", kCurlLibrary, dlerror());
        return nullptr;
    }
    static Curl curl;
    const bool complete = resolve(library, "curl_global_init", curl.globalInit) &&
                          resolve(library, "curl_easy_init", curl.easyInit) &&
                          resolve(library, "curl_easy_setopt", curl.easySetopt) &&
                          resolve(library, "curl_easy_perform", curl.easyPerform) &&
                          resolve(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                          resolve(library, "curl_easy_cleanup", curl.easyCleanup) &&
                          resolve(library, "curl_easy_strerror", curl.easyStrerror) &&
                          resolve(library, "curl_url", curl.url) && resolve(library, "curl_url_set", curl.urlSet) &&
                          resolve(library, "curl_url_get", curl.urlGet) &&
                          resolve(library, "curl_url_cleanup", curl.urlCleanup) &&
                          resolve(library, "curl_free", curl.free);
    if (!complete) {
        ENG_LOGE(kTag, "%s lacks a function the download needs", kCurlLibrary);
        return nullptr;
    }
    if (curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        ENG_LOGE(kTag, "libcurl set-up failed");
        return nullptr;
    }
    return &curl;
}

// libcurl's global set-up is not safe to race with a transfer; it runs on
// the caller's thread before the first worker starts.
const Curl* curlOnce()
{
    static const Curl* const curl = loadCurl();
    return curl;
}

// Everything one worker needs, copied when the download starts and owned by
// the worker from then on.
struct Job {
    std::string path;
    std::string url;
    std::string user;
    std::string password;
    double expectedSize = 0;
    long lowSpeedLimit = 0;
    long lowSpeedTime = 0;
    std::shared_ptr<FileDownload::State> state;
    const Curl* curl = nullptr;
};

// Credentials never reach the log, not even those written into the URL.
std::string urlForLog(const Curl& curl, const std::string& url)
{
    std::string result = "(unparsable address)";
    CURLU* parsed = curl.url();
    if (!parsed) return result;
    if (curl.urlSet(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        curl.urlSet(parsed, CURLUPART_USER, nullptr, 0);
        curl.urlSet(parsed, CURLUPART_PASSWORD, nullptr, 0);
        char* text = nullptr;
        if (curl.urlGet(parsed, CURLUPART_URL, &text, 0) == CURLUE_OK && text) {
            result = text;
            curl.free(text);
        }
    }
    curl.urlCleanup(parsed);
    return result;
}

int onTransferProgress(void* data, curl_off_t /*downloadTotal*/, curl_off_t downloadNow,
                       curl_off_t /*uploadTotal*/, curl_off_t /*uploadNow*/)
{
    // The server's total is ignored on purpose: the caller's size is the base.
    const Job* job = static_cast<const Job*>(data);
    job->state->progress.store(FileDownload::percentOf(static_cast<double>(downloadNow), job->expectedSize),
                         std::memory_order_relaxed);
    return 0;
}

bool runTransfer(Job& job)
{
    const Curl& lib = *job.curl;
    CURL* curl = lib.easyInit();
    if (!curl) {
        ENG_LOGW(kTag, "cannot create a transfer handle");
        return false;
    }
    FILE* file = std::fopen(job.path.c_str(), "wb");
    if (!file) {
        const int error = errno;
        ENG_LOGW(kTag, "cannot open %s for writing: %s", job.path.c_str(),
                 std::generic_category().message(error).c_str());
        lib.easyCleanup(curl);
        return false;
    }

    lib.easySetopt(curl, CURLOPT_URL, job.url.c_str());
    lib.easySetopt(curl, CURLOPT_WRITEDATA, file);
    lib.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, onTransferProgress);
    lib.easySetopt(curl, CURLOPT_XFERINFODATA, &job);
    lib.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib.easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, job.lowSpeedLimit);
    lib.easySetopt(curl, CURLOPT_LOW_SPEED_TIME, job.lowSpeedTime);
    lib.easySetopt(curl, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
    std::string credentials;
    if (!job.user.empty() && !job.password.empty()) {
        credentials = job.user + ":" + job.password;
        lib.easySetopt(curl, CURLOPT_USERPWD, credentials.c_str());
    }
    // libcurl's rule for handles used off the main thread: no signals.
    lib.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);

    const CURLcode code = lib.easyPerform(curl);
    long status = 0;
    lib.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    lib.easyCleanup(curl);
    // Buffered bytes are written here; losing them loses the file's tail.
    const bool closed = std::fclose(file) == 0;

    if (code != CURLE_OK) {
        ENG_LOGW(kTag, "download of %s failed: %s", urlForLog(lib, job.url).c_str(), lib.easyStrerror(code));
        return false;
    }
    if (!closed) {
        ENG_LOGW(kTag, "cannot finish writing %s", job.path.c_str());
        return false;
    }
    if (status >= 400) {
        // Not a failure here: the body is kept, and unpacking it will fail.
        ENG_LOGW(kTag, "%s answered HTTP %ld", urlForLog(lib, job.url).c_str(), status);
    }
    return true;
}

void* workerMain(void* argument)
{
    {
        std::unique_ptr<Job> job(static_cast<Job*>(argument));
        file_download::finish(*job->state, runTransfer(*job));
    }
    return nullptr;
}

}  // namespace

bool FileDownload::download(const char* path, const char* url, double size, const char* user,
                            const char* password)
{
    if (!file_download::claim(path, url)) return false;
    const Curl* curl = curlOnce();
    if (!curl) {
        file_download::release();
        return false;
    }

    auto job = std::make_unique<Job>();
    job->path = path;
    job->url = url;
    job->user = user ? user : "";
    job->password = password ? password : "";
    job->expectedSize = size;
    job->lowSpeedLimit = file_download::lowSpeedLimit();
    job->lowSpeedTime = file_download::lowSpeedTime();
    job->state = state_;
    job->curl = curl;
    state_->success.store(false);
    state_->running.store(true);
    started_ = true;

    pthread_t thread;
    const int error = pthread_create(&thread, nullptr, workerMain, job.get());
    if (error != 0) {
        ENG_LOGW(kTag, "cannot start the download thread: %s", std::generic_category().message(error).c_str());
        file_download::finish(*state_, false);
        return true;
    }
    job.release();  // the worker owns it now
    pthread_detach(thread);
    return true;
}
