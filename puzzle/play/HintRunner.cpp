#include "puzzle/play/HintRunner.h"

namespace puzzle {

namespace {

// The search on the desktop; the web build's worker script runs the same.
std::string SearchHint(const std::string& question, const std::function<bool()>& stop) {
    return assist::answerQuestionText(question, stop);
}

}  // namespace

HintRunner::HintRunner() : task_(SearchHint, WORKER_SCRIPT, WORKER_FUNCTION) {}

bool HintRunner::ask(PlaySession& session, bool paid) {
    const std::optional<assist::HintQuestion> question = session.askHint(paid);
    if (!question) return false;
    start(*question);
    return true;
}

void HintRunner::start(const assist::HintQuestion& question) {
    assist::HintQuestion timed = question;
    timed.limits.seconds = SECONDS;
    task_.start(assist::encodeQuestion(timed));
}

void HintRunner::cancel(PlaySession& session) {
    if (!session.searchingHint()) return;
    task_.cancel();
    session.cancelHint();
}

void HintRunner::poll(PlaySession& session) {
    task_.reap();
    if (!session.searchingHint()) return;
    if (auto reply = task_.take()) {
        const auto answer = assist::decodeAnswer(*reply);
        session.answerHint(answer ? *answer : assist::HintAnswer{assist::HintStatus::NotFound});
    }
}

}  // namespace puzzle
