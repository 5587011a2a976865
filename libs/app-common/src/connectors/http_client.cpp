#include "http_client.hpp"

#include <array>
#include <curl/curl.h>
#include <fennory/text.hpp>
#include <mutex>

namespace fennory::app {
namespace {

std::once_flag global_init;
CURLcode global_result = CURLE_OK;

// Guards what the share holds, one lock per kind of data.
struct ShareLocks {
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

void lock_share(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<ShareLocks*>(user)->locks[static_cast<std::size_t>(data)].lock();
}

void unlock_share(CURL*, curl_lock_data data, void* user) {
    static_cast<ShareLocks*>(user)->locks[static_cast<std::size_t>(data)].unlock();
}

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// What one transfer collects.
struct Transfer {
    HttpReply* reply;
    bool keep_body;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->keep_body) transfer->reply->body.append(data, size * count);
    return size * count;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    while (line.ends_with('\n') || line.ends_with('\r'))
        line.remove_suffix(1);
    // A new status line (after 100 Continue, or a redirect) starts over.
    if (line.starts_with("HTTP/")) {
        transfer->reply->headers.clear();
        return size * count;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return size * count;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    transfer->reply->headers.push_back(
        HttpHeader{std::string(line.substr(0, colon)), std::string(value)});
    return size * count;
}

struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
};

std::optional<Origin> origin_of(std::string_view address) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return std::nullopt;
    const std::string text(address);
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
    Origin origin;
    const auto part = [&](CURLUPart which, unsigned flags, std::string& out) {
        char* value = nullptr;
        if (curl_url_get(url.get(), which, &value, flags) != CURLUE_OK) return false;
        out = value;
        curl_free(value);
        return true;
    };
    if (!part(CURLUPART_SCHEME, 0, origin.scheme) || !part(CURLUPART_HOST, 0, origin.host) ||
        !part(CURLUPART_PORT, CURLU_DEFAULT_PORT, origin.port))
        return std::nullopt;
    for (char& c : origin.host)
        c = text::fold_ascii(c);
    for (char& c : origin.scheme)
        c = text::fold_ascii(c);
    return origin;
}

// libcurl's text for the code, then its detail when it adds something.
std::string describe(CURLcode code, const char* detail) {
    std::string message = curl_easy_strerror(code);
    const std::string_view more = detail;
    if (!more.empty() && more != message) message.append(": ").append(more);
    return message;
}

// libcurl asks at least once a second, also while a server stays silent.
int on_progress(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

} // namespace

struct HttpClient::Shared {
    const std::atomic<bool>* cancelled = nullptr;
    HttpSettings settings;
    ShareLocks locks;
    CURLSH* share = nullptr;

    ~Shared() {
        if (share != nullptr) curl_share_cleanup(share);
    }
};

HttpClient::HttpClient(std::unique_ptr<Shared> shared) : shared_(std::move(shared)) {}
HttpClient::~HttpClient() = default;

std::expected<std::shared_ptr<HttpClient>, std::string>
HttpClient::build(const HttpSettings& settings, const std::atomic<bool>& cancelled) {
    std::call_once(global_init, [] { global_result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (global_result != CURLE_OK) return std::unexpected(curl_easy_strerror(global_result));
    auto shared = std::make_unique<Shared>();
    shared->settings = settings;
    shared->cancelled = &cancelled;
    shared->share = curl_share_init();
    if (shared->share == nullptr) return std::unexpected("the HTTP client could not be set up");
    CURLSHcode code = curl_share_setopt(shared->share, CURLSHOPT_LOCKFUNC, lock_share);
    if (code == CURLSHE_OK)
        code = curl_share_setopt(shared->share, CURLSHOPT_UNLOCKFUNC, unlock_share);
    if (code == CURLSHE_OK)
        code = curl_share_setopt(shared->share, CURLSHOPT_USERDATA, &shared->locks);
    for (const curl_lock_data data :
         {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
        if (code == CURLSHE_OK) code = curl_share_setopt(shared->share, CURLSHOPT_SHARE, data);
    }
    if (code != CURLSHE_OK) return std::unexpected(curl_share_strerror(code));
    return std::shared_ptr<HttpClient>(new HttpClient(std::move(shared)));
}

std::expected<HttpReply, std::string> HttpClient::exchange(const HttpRequest& request) {
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) return std::unexpected("the HTTP client could not be set up");
    std::unique_ptr<curl_slist, ListDeleter> headers;
    const auto add_header = [&](const std::string& line) {
        curl_slist* const grown = curl_slist_append(headers.get(), line.c_str());
        if (grown == nullptr) return false;
        (void)headers.release();
        headers.reset(grown);
        return true;
    };
    for (const HttpHeader& header : request.headers) {
        if (!add_header(header.name + ": " + header.value)) return std::unexpected("out of memory");
    }
    if (request.authorization && !add_header("Authorization: " + *request.authorization))
        return std::unexpected("out of memory");

    CURL* const handle = easy.get();
    const HttpSettings& settings = shared_->settings;
    char detail[CURL_ERROR_SIZE] = {};
    HttpReply reply;
    Transfer transfer{&reply, request.keep_body};
    curl_easy_setopt(handle, CURLOPT_SHARE, shared_->share);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, std::string(user_agent).c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(settings.connect_timeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.total_timeout.count()));
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, shared_->cancelled);
    if (request.method != "GET")
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.body) {
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body->size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data());
    }

    std::vector<std::string> requested{request.url};
    for (;;) {
        reply = HttpReply{};
        reply.url = requested.back();
        detail[0] = '\0';
        if (shared_->cancelled->load()) return std::unexpected(std::string(cancelled_message));
        curl_easy_setopt(handle, CURLOPT_URL, reply.url.c_str());
        const CURLcode code = curl_easy_perform(handle);
        if (code == CURLE_ABORTED_BY_CALLBACK)
            return std::unexpected(std::string(cancelled_message));
        if (code != CURLE_OK) return std::unexpected(describe(code, detail));
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        reply.status = static_cast<std::uint16_t>(status);
        if (status < 300 || status > 399) return reply;
        const char* next = nullptr;
        curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &next);
        if (next == nullptr || requested.size() >= max_requested_addresses ||
            !same_origin(requested.front(), next))
            return reply;
        requested.emplace_back(next);
    }
}

bool same_origin(std::string_view a, std::string_view b) {
    const auto first = origin_of(a);
    const auto second = origin_of(b);
    return first && second && first->scheme == second->scheme && first->host == second->host &&
           first->port == second->port;
}

} // namespace fennory::app
