/*
 * Performs HTTP exchanges over libcurl, each on its own easy handle, with all handles of a client
 * joined to one share. While a transfer runs, libcurl calls on_header, on_body and on_progress;
 * the first two fill the reply through a Transfer and record there why they stopped, and exchange
 * turns that into the failure it returns. Redirects are a loop in exchange, which compares each
 * new address with the first one by the same origin parsing that server_of_address uses.
 */
#include "http_client.hpp"

#include <array>
#include <curl/curl.h>
#include <fennory/text.hpp>
#include <mutex>
#include <new>

namespace fennory::app {
namespace {

std::once_flag global_init;
// Written once under global_init and kept, so a failed set-up is reported again by later builds
// instead of being retried.
CURLcode global_result = CURLE_OK;

// Guards what the share holds, one lock per kind of data.
struct ShareLocks {
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
};

// The requested access mode is ignored: shared access takes the mutex exclusively too, which is
// stricter than libcurl asks for and lets one plain unlock serve both.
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

// The headers of one reply are at most this long in all.
constexpr std::size_t max_header_size = std::size_t{256} << 10;

// What one transfer collects, and why it stopped early. The callbacks run
// inside libcurl's C code, so no exception may leave them.
struct Transfer {
    HttpReply* reply;
    // Without a value the body is not wanted, and on_body drops it as it comes.
    std::optional<std::size_t> body_limit;
    std::size_t header_size = 0;
    // Set just before a callback returns stop_transfer. libcurl itself then reports only a generic
    // write error.
    std::optional<HttpFailure> stopped;
};

// Uses the larger unit only when it divides evenly: 262144 gives "256 KiB", 1536 stays "1536
// bytes".
std::string size_text(std::size_t bytes) {
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (std::size_t{1} << 10) && bytes % (std::size_t{1} << 10) == 0)
        return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

// Returning anything but the size given ends the transfer.
constexpr std::size_t stop_transfer = 0;

// Reads body_limit without a test, so callers must have checked that it is set.
std::size_t too_large(Transfer& transfer) {
    transfer.stopped =
        HttpFailure{.kind = HttpFailure::Kind::too_large,
                    .message = "the reply is larger than " + size_text(*transfer.body_limit) +
                               ", the most taken for this request"};
    return stop_transfer;
}

std::size_t out_of_memory(Transfer& transfer) {
    transfer.stopped = HttpFailure{.kind = HttpFailure::Kind::transport,
                                   .message = "out of memory while the reply arrived"};
    return stop_transfer;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Reporting all bytes as taken keeps the transfer going, so the status and headers of a reply
    // with an unwanted body still arrive.
    if (!transfer.body_limit) return bytes;
    std::string& body = transfer.reply->body;
    // The body never grows past the limit, so the subtraction cannot wrap, whereas adding the
    // sizes could. With a limit of 10 and 8 bytes stored, 3 more are refused because 3 > 2.
    if (bytes > *transfer.body_limit - body.size()) return too_large(transfer);
    try {
        body.append(data, bytes);
    } catch (const std::bad_alloc&) {
        return out_of_memory(transfer);
    }
    return bytes;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    while (line.ends_with('\n') || line.ends_with('\r'))
        line.remove_suffix(1);
    // A new status line (after 100 Continue, or a redirect) starts over.
    if (line.starts_with("HTTP/")) {
        transfer.reply->headers.clear();
        transfer.header_size = 0;
        return bytes;
    }
    transfer.header_size += bytes;
    // Counts whole lines with their line endings, but not the status line, which returns above.
    if (transfer.header_size > max_header_size) {
        transfer.stopped = HttpFailure{.kind = HttpFailure::Kind::too_large,
                                       .message = "the reply's headers are larger than " +
                                                  size_text(max_header_size)};
        return stop_transfer;
    }
    const std::size_t colon = line.find(':');
    // Skips lines that are not a header, such as the empty one that ends the block.
    if (colon == std::string_view::npos || colon == 0) return bytes;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    const std::string_view name = line.substr(0, colon);
    // A length beyond the limit is refused before its body comes.
    if (transfer.body_limit && text::equals_ignoring_ascii_case(name, "content-length")) {
        // A value that does not read as a number is passed over here; on_body still enforces the
        // limit on the bytes that arrive.
        const auto length = text::read_decimal_integer<std::uint64_t>(value);
        if (length && *length > *transfer.body_limit) return too_large(transfer);
    }
    try {
        transfer.reply->headers.push_back(HttpHeader{std::string(name), std::string(value)});
    } catch (const std::bad_alloc&) {
        return out_of_memory(transfer);
    }
    return bytes;
}

struct Origin {
    std::string scheme;
    std::string host;
    std::string port;
};

// Splits an address into the parts that decide whether two addresses share a server. Scheme and
// host are folded to lower case so that plain string comparison is enough. An address without a
// scheme does not parse.
std::optional<Origin> origin_of(std::string_view address) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    if (!url) return std::nullopt;
    const std::string text(address);
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
    Origin origin;
    // libcurl allocates the string it returns, so it is copied out and released here.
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
    // Not owned: the flag given to build must outlive the client.
    const std::atomic<bool>* cancelled = nullptr;
    HttpSettings settings;
    ShareLocks locks;
    CURLSH* share = nullptr;

    // The destructor's body runs before the members are destroyed, so the mutexes still exist if
    // libcurl takes them during the clean-up.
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
    // libcurl keeps this address. Shared is on the heap, so the address stays valid when the
    // unique_ptr moves into the client.
    if (code == CURLSHE_OK)
        code = curl_share_setopt(shared->share, CURLSHOPT_USERDATA, &shared->locks);
    for (const curl_lock_data data :
         {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
        // After a first error the remaining options are skipped, and that first code is the one
        // reported.
        if (code == CURLSHE_OK) code = curl_share_setopt(shared->share, CURLSHOPT_SHARE, data);
    }
    if (code != CURLSHE_OK) return std::unexpected(curl_share_strerror(code));
    return std::shared_ptr<HttpClient>(new HttpClient(std::move(shared)));
}

std::expected<HttpReply, HttpFailure> HttpClient::exchange(const HttpRequest& request) {
    const auto failure = [](std::string message) {
        return std::unexpected(
            HttpFailure{.kind = HttpFailure::Kind::transport, .message = std::move(message)});
    };
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy) return failure("the HTTP client could not be set up");
    std::unique_ptr<curl_slist, ListDeleter> headers;
    const auto add_header = [&](const std::string& line) {
        // On success the returned head owns the whole list, old lines included, so the old pointer
        // must be released before the reset, or the reset would free the list just extended. On
        // failure the old list is unchanged and still owned here.
        curl_slist* const grown = curl_slist_append(headers.get(), line.c_str());
        if (grown == nullptr) return false;
        (void)headers.release();
        headers.reset(grown);
        return true;
    };
    for (const HttpHeader& header : request.headers) {
        if (!add_header(header.name + ": " + header.value)) return failure("out of memory");
    }
    if (request.authorization && !add_header("Authorization: " + *request.authorization))
        return failure("out of memory");

    CURL* const handle = easy.get();
    const HttpSettings& settings = shared_->settings;
    char detail[CURL_ERROR_SIZE] = {};
    HttpReply reply;
    Transfer transfer{
        .reply = &reply, .body_limit = request.body_limit, .header_size = 0, .stopped = {}};
    curl_easy_setopt(handle, CURLOPT_SHARE, shared_->share);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // Leaves a 3xx reply to the loop below, which checks the origin before sending the headers
    // again.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    // libcurl copies string options, so the temporary may end with this statement.
    curl_easy_setopt(handle, CURLOPT_USERAGENT, std::string(user_agent).c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(settings.connect_timeout.count()));
    // The limit covers one perform call, so each address in a chain of redirects gets the full
    // time.
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.total_timeout.count()));
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    // Progress calls are off by default; without this line on_progress would not run and a cancel
    // could not interrupt a transfer.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, shared_->cancelled);
    // Changes only the method word of the request. It stays set on the handle, as the body does,
    // so a followed redirect repeats the same method and body.
    if (request.method != "GET")
        curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.body) {
        // The explicit size lets the body contain zero bytes. POSTFIELDS does not copy, so the
        // request's body must stay unchanged until the exchange ends.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body->size()));
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body->data());
    }

    std::vector<std::string> requested{request.url};
    for (;;) {
        // Each address starts with an empty reply and header count, so nothing of a redirect's own
        // reply is left in the final one. The assignment keeps the object in place, and
        // transfer.reply stays valid.
        reply = HttpReply{};
        reply.url = requested.back();
        transfer.header_size = 0;
        detail[0] = '\0';
        if (shared_->cancelled->load()) return failure(std::string(cancelled_message));
        curl_easy_setopt(handle, CURLOPT_URL, reply.url.c_str());
        const CURLcode code = curl_easy_perform(handle);
        // Comes before the code is looked at, because the generic write error would otherwise hide
        // the recorded reason.
        if (transfer.stopped) return std::unexpected(std::move(*transfer.stopped));
        if (code == CURLE_ABORTED_BY_CALLBACK) return failure(std::string(cancelled_message));
        if (code != CURLE_OK) return failure(describe(code, detail));
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        reply.status = static_cast<std::uint16_t>(status);
        // Statuses such as 404 or 500 are replies, not failures; judging them is left to the
        // caller.
        if (status < 300 || status > 399) return reply;
        const char* next = nullptr;
        // libcurl gives the target as an absolute address in memory owned by the handle, so it is
        // copied into requested before the next perform.
        curl_easy_getinfo(handle, CURLINFO_REDIRECT_URL, &next);
        // A redirect that may not be followed is returned as the reply, not as an error. With five
        // addresses requested, a redirect from the fifth is handed back. The comparison is with
        // the first address, not the previous one.
        if (next == nullptr || requested.size() >= max_requested_addresses ||
            !same_origin(requested.front(), next))
            return reply;
        requested.emplace_back(next);
    }
}

std::optional<std::string> server_of_address(std::string_view address) {
    const auto origin = origin_of(address);
    if (!origin) return std::nullopt;
    return origin->scheme + "://" + origin->host + ":" + origin->port;
}

bool same_origin(std::string_view a, std::string_view b) {
    const auto first = origin_of(a);
    const auto second = origin_of(b);
    // Two addresses that both fail to parse do not count as equal, so an unreadable redirect
    // target is not followed.
    return first && second && first->scheme == second->scheme && first->host == second->host &&
           first->port == second->port;
}

} // namespace fennory::app
