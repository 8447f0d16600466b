// The HTTP client of the web build: the browser's fetch (Emscripten's fetch API), which calls
// back on the main thread between frames. Completions wait for poll() exactly as on the
// desktop, so the game sees the same order: never in the frame that started the request.

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/http/DueCompletions.h"
#include "platform/http/HttpClient.h"

namespace platform {
namespace {

bool hasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

struct HttpClient::Transfer {
    RequestId id = 0;
    emscripten_fetch_t* fetch = nullptr;
    std::string method;
    std::string requestBody;
    std::vector<std::string> headerText;   // name, value, name, value ...
    std::vector<const char*> headerList;   // the same as C strings, null-terminated
    Completion completion;
    std::uint64_t startFrame = 0;
    bool finished = false;
    HttpResponse response;

    ~Transfer() {
        if (!fetch) return;
        fetch->userData = nullptr;  // the abort calls done(), which then leaves it alone
        emscripten_fetch_close(fetch);  // cancels the running request
    }

    void fail(std::string reason) {
        finished = true;
        response.status = 0;
        response.body.clear();
        response.error = std::move(reason);
    }

    // Called by the browser when the request ends, well or not.
    static void done(emscripten_fetch_t* fetch) {
        auto* transfer = static_cast<Transfer*>(fetch->userData);
        if (!transfer) return;  // cancelled: being closed by the destructor
        transfer->fetch = nullptr;
        if (fetch->status == 0) {
            transfer->fail(std::string("no reply from the server (") +
                           (fetch->statusText[0] ? fetch->statusText : "cannot reach it, or it took too long") + ")");
        } else if (fetch->numBytes > static_cast<std::uint64_t>(kMaxBodyBytes)) {
            transfer->fail("reply body larger than " + std::to_string(kMaxBodyBytes) + " bytes");
        } else {
            transfer->finished = true;
            transfer->response.status = fetch->status;
            transfer->response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
            transfer->response.error.clear();
        }
        emscripten_fetch_close(fetch);
    }
};

HttpClient::HttpClient(std::chrono::milliseconds timeout) : timeout_(timeout) {}

HttpClient::~HttpClient() { transfers_.clear(); }

void HttpClient::setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

HttpClient::RequestId HttpClient::get(std::string url, const HttpHeaders& headers, Completion completion) {
    return start("GET", std::move(url), headers, {}, std::move(completion));
}

HttpClient::RequestId HttpClient::post(std::string url, const HttpHeaders& headers, std::string body,
                                       Completion completion) {
    return start("POST", std::move(url), headers, std::move(body), std::move(completion));
}

std::size_t HttpClient::receive(char*, std::size_t, std::size_t, void*) { return 0; }

HttpClient::RequestId HttpClient::start(std::string method, std::string url, const HttpHeaders& headers,
                                        std::string body, Completion completion) {
    auto transfer = std::make_unique<Transfer>();
    transfer->id = nextId_++;
    transfer->completion = std::move(completion);
    transfer->startFrame = frame_;
    transfer->method = std::move(method);
    transfer->requestBody = std::move(body);
    Transfer* t = transfer.get();
    RequestId id = t->id;
    transfers_.emplace(id, std::move(transfer));

    bool badHeader = hasLineBreak(url);
    for (const auto& header : headers) {
        const std::string& name = header.first;
        if (name.empty() || hasLineBreak(name) || hasLineBreak(header.second) || name.find(':') != std::string::npos)
            badHeader = true;
        t->headerText.push_back(name);
        t->headerText.push_back(header.second);
    }
    if (badHeader) {
        t->fail("request refused: a header name or value or the URL holds a line break or is malformed");
        return id;
    }
    for (const std::string& text : t->headerText) t->headerList.push_back(text.c_str());
    t->headerList.push_back(nullptr);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, t->method.c_str(), sizeof(attr.requestMethod) - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max<long long>(1, timeout_.count()));
    attr.requestHeaders = t->headerList.data();
    attr.userData = t;
    attr.onsuccess = &Transfer::done;
    attr.onerror = &Transfer::done;
    if (t->method == "POST") {
        attr.requestData = t->requestBody.data();
        attr.requestDataSize = t->requestBody.size();
    }
    t->fetch = emscripten_fetch(&attr, url.c_str());
    if (!t->fetch) t->fail("cannot start the request");
    return id;
}

void HttpClient::cancel(RequestId id) { transfers_.erase(id); }

void HttpClient::poll() {
    ++frame_;
    deliverDueCompletions(transfers_, frame_);
}

}  // namespace platform
