// The HTTP client of the web build: the browser's fetch (Emscripten's fetch API), which calls
// back on the main thread between frames. Completions wait for poll() exactly as on the
// desktop, so the game sees the same order: never in the frame that started the request.

#include <emscripten/em_asm.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/http/HttpClient.h"
#include "platform/http/HttpTransfer.h"

namespace platform {

struct HttpClient::Transfer : HttpTransferState {
    emscripten_fetch_t* fetch = nullptr;
    std::string method;
    std::vector<std::string> headerText;   // name, value, name, value ...
    std::vector<const char*> headerList;   // the same as C strings, null-terminated

    ~Transfer() {
        if (!fetch) return;
        fetch->userData = nullptr;  // the abort calls done(), which then leaves it alone
        emscripten_fetch_close(fetch);  // cancels the running request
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
            transfer->succeed(fetch->status, std::string(fetch->data, static_cast<std::size_t>(fetch->numBytes)));
        }
        emscripten_fetch_close(fetch);
        // A page that rests its frame loop while the screen is still starts it again.
        EM_ASM({ if (Module.wakeMainLoop) Module.wakeMainLoop(); });
    }
};

HttpClient::HttpClient(std::chrono::milliseconds timeout) : timeout_(timeout) {}

HttpClient::~HttpClient() { transfers_.clear(); }

std::size_t HttpClient::receive(char*, std::size_t, std::size_t, void*) { return 0; }

HttpClient::RequestId HttpClient::start(std::string method, std::string url, const HttpHeaders& headers,
                                        std::string body, Completion completion) {
    Transfer* t = addTransfer(transfers_, nextId_++, std::move(completion), frame_, std::move(body));
    const RequestId id = t->id;
    t->method = std::move(method);

    if (std::string fault = requestFault(url, headers); !fault.empty()) {
        t->fail(std::move(fault));
        return id;
    }
    for (const auto& [name, value] : headers) {
        t->headerText.push_back(name);
        t->headerText.push_back(value);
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
