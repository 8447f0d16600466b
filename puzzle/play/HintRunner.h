#pragma once
// Runs the search of a play session's hint beside the frame loop: the session's question goes
// to a background task (a thread on the desktop, the web worker crateline-hints.js in a
// browser, which runs the same search) and its answer comes back to the session on the frame
// loop, when the screen polls. A cancelled search never answers.

#include <optional>
#include <string>

#include "platform/background/BackgroundTask.h"
#include "puzzle/assist/HintSearch.h"
#include "puzzle/play/PlaySession.h"

namespace puzzle {

class HintRunner {
public:
    // Wall time of a search, within the half second (a second in the browser) that a hint
    // may take.
    static constexpr double SECONDS_DESKTOP = 0.4;
    static constexpr double SECONDS_WEB = 0.8;
#ifdef __EMSCRIPTEN__
    static constexpr double SECONDS = SECONDS_WEB;
#else
    static constexpr double SECONDS = SECONDS_DESKTOP;
#endif
    static inline const std::string WORKER_SCRIPT = "crateline-hints.js";  // the web build's worker
    static inline const std::string WORKER_FUNCTION = "crateline_hint";

    // The web build loads its worker here, so that it is ready before the first hint.
    HintRunner();

    // Asks the session for the next push from its position (`paid`: its gold is taken). True
    // when the question is searched here; false when the session knew the answer at once.
    bool ask(PlaySession& session, bool paid);
    // Drops the session's hint being looked for; the search under way stops unanswered.
    void cancel(PlaySession& session);
    // On the frame loop: joins ended threads and hands the search's answer, once there is
    // one, to the session (`PlaySession::hintAnswered` then tells it).
    void poll(PlaySession& session);

    // The task itself, for measuring it.
    void start(const assist::HintQuestion& question);
    bool running() const { return task_.running(); }
    std::optional<std::string> take() { return task_.take(); }
    void reap() { task_.reap(); }

private:
    platform::BackgroundTask task_;
};

}  // namespace puzzle
