/*
 * Runs HTTP requests on libcurl's multi interface without blocking the caller. start() files a
 * Transfer in transfers_, sets up its easy handle and attaches it to the shared multi handle.
 * poll() lets curl work, marks ended transfers through complete(), and last runs the completions
 * that are due. A request that fails inside start() takes the same path, so its caller hears of it
 * from a later poll() and not from start() itself.
 */
#include "platform/http/HttpClient.h"

#include "platform/http/CurlLibrary.h"
#include "platform/http/HttpTransfer.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace platform {
namespace {

// HTTP header names ignore case, so "content-type" counts as "Content-Type".
bool hasHeader(const HttpHeaders& headers, const char* name) {
    return std::any_of(headers.begin(), headers.end(),
                       [name](const auto& header) { return strcasecmp(header.first.c_str(), name) == 0; });
}

}  // namespace

struct HttpClient::Transfer : HttpTransferState {
    const CurlLibrary* curl = nullptr;
    CURLM* multi = nullptr;  // set while the handle is attached to the multi handle
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string received;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    // The order matters: the easy handle leaves the multi handle before it is cleaned up, and the
    // header list it points to is freed last. Without curl nothing was allocated.
    ~Transfer() {
        if (!curl) return;
        if (multi) curl->multi_remove_handle(multi, easy);
        if (easy) curl->easy_cleanup(easy);
        curl->slist_free_all(headers);
    }

    void complete(CURLcode result) {
        if (multi) {
            curl->multi_remove_handle(multi, easy);
            multi = nullptr;
        }
        if (result != CURLE_OK) {
            std::string reason = curl->easy_strerror(result);
            // Checked first because curl itself would report just a write error when receive()
            // refuses data.
            if (tooLarge) {
                reason = "reply body larger than " + std::to_string(kMaxBodyBytes) + " bytes";
            } else if (errorText[0] != '\0') {
                reason += ": ";
                reason += errorText;
            }
            fail(std::move(reason));
            return;
        }
        long code = 0;
        curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        // Any complete reply counts as success here, so a 404 arrives with status 404 and its
        // body, not as an error.
        succeed(code, std::move(received));
    }
};

// libcurl is opened with the first request (CurlLibrary), not here.
HttpClient::HttpClient(std::chrono::milliseconds timeout) : timeout_(timeout) {}

HttpClient::~HttpClient() {
    // The transfers go first, since their destructors still detach from the multi handle. A
    // non-null multi_ means the library was loaded, so get() does not return null below.
    transfers_.clear();
    std::string ignored;
    if (multi_) CurlLibrary::get(ignored)->multi_cleanup(static_cast<CURLM*>(multi_));
}

std::size_t HttpClient::receive(char* data, std::size_t size, std::size_t count, void* opaque) {
    auto* transfer = static_cast<Transfer*>(opaque);
    std::size_t bytes = size * count;
    // The limit is 8 << 20 = 8388608 bytes: a body of exactly that size passes, one byte more is
    // refused. The check precedes the append, so received never grows past it.
    if (transfer->received.size() + bytes > kMaxBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // ends the transfer with CURLE_WRITE_ERROR
    }
    transfer->received.append(data, bytes);
    return bytes;
}

HttpClient::RequestId HttpClient::start(std::string method, std::string url, const HttpHeaders& headers,
                                        std::string body, Completion completion) {
    Transfer* t = addTransfer(transfers_, nextId_++, std::move(completion), frame_, std::move(body));
    const RequestId id = t->id;

    std::string unavailable;
    const CurlLibrary* curl = CurlLibrary::get(unavailable);
    if (!curl) {
        t->fail(unavailable);
        return id;
    }
    t->curl = curl;
    if (!multi_) multi_ = curl->multi_init();

    if (std::string fault = requestFault(url, headers); !fault.empty()) {
        t->fail(std::move(fault));
        return id;
    }
    for (const auto& [name, value] : headers) {
        // To libcurl "Name:" with no value means "leave this header out"; "Name;" sends it with an
        // empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t->headers = curl->slist_append(t->headers, line.c_str());
    }
    bool isPost = method == "POST";
    // The bare names stop curl from adding its own form Content-Type and "Expect: 100-continue" to
    // a POST.
    if (isPost && !hasHeader(headers, "Content-Type")) t->headers = curl->slist_append(t->headers, "Content-Type:");
    if (isPost && !hasHeader(headers, "Expect")) t->headers = curl->slist_append(t->headers, "Expect:");

    t->easy = curl->easy_init();
    if (!t->easy) {
        t->fail("cannot create a transfer");
        return id;
    }
    CURL* easy = t->easy;
    curl->easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl->easy_setopt(easy, CURLOPT_PRIVATE, t);
    curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // curl keeps this pointer and those to t and its body, so they must outlive the handle. The
    // Transfer is on the heap and stays put when the map changes.
    curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpClient::receive);
    curl->easy_setopt(easy, CURLOPT_WRITEDATA, t);
    curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(easy, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");  // a proxy cannot reach this machine
    curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl->easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    if (isPost) {
        curl->easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size lets a body hold zero bytes. POSTFIELDS is not copied by curl, hence
        // the body kept in the Transfer.
        curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->requestBody.size()));
        curl->easy_setopt(easy, CURLOPT_POSTFIELDS, t->requestBody.data());
    } else {
        curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    if (!multi_ || curl->multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        t->fail("cannot start the transfer");
        return id;
    }
    // Set only after a successful add, so that complete() and the destructor detach only what was
    // attached.
    t->multi = static_cast<CURLM*>(multi_);
    return id;
}

void HttpClient::cancel(RequestId id) {
    transfers_.erase(id);
}

void HttpClient::poll() {
    ++frame_;
    auto* multi = static_cast<CURLM*>(multi_);
    if (multi) {  // set with the first request: libcurl is open
        std::string ignored;
        const CurlLibrary* curl = CurlLibrary::get(ignored);
        int running = 0;
        curl->multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl->multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            // The result is passed by value before complete() removes the handle, which makes
            // message invalid.
            if (transfer) transfer->complete(message->data.result);
        }
    }

    // Runs after the message loop, so a completion that cancels requests cannot free handles the
    // loop still uses. A request started at frame 5 is skipped in poll 6 (5 + 1 < 6 is false) and
    // delivered in poll 7 at the earliest.
    deliverDueCompletions(transfers_, frame_);
}

}  // namespace platform
