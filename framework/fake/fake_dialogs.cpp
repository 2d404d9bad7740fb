/*
 * Simulates modal dialogs: show() records the request and takes its answer from a prepared queue,
 * or blocks its thread until a test calls answer() or close(). One mutex guards the lists and the
 * closed flag, and one condition variable wakes the blocked callers.
 */
#include <stdexcept>

#include "framework/fake/dialogs.hpp"

namespace fw::fake {

template <class Spec, class Answer>
void DialogQueue<Spec, Answer>::queue_answer(Answer answer) {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(answer));
}

template <class Spec, class Answer>
Answer DialogQueue<Spec, Answer>::show(const Spec& spec, bool can_wait, Answer unanswered) {
    std::unique_lock lock(mutex_);
    shown_.push_back(spec);
    // A prepared answer wins even when waiting is not allowed or the queue is closed.
    if (!queued_.empty()) {
        Answer answer = std::move(queued_.front());
        queued_.pop_front();
        return answer;
    }
    if (!can_wait || closed_) {
        return unanswered;
    }
    auto open = std::make_shared<Open>(Open{std::nullopt, spec});
    open_.push_back(open);
    // Waiting releases the mutex, which is what lets answer() and close() in.
    answered_.wait(lock, [&] { return open->answer.has_value() || closed_; });
    open_.remove(open);
    return open->answer ? std::move(*open->answer) : unanswered;
}

template <class Spec, class Answer>
std::vector<Spec> DialogQueue<Spec, Answer>::shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

template <class Spec, class Answer>
std::vector<Spec> DialogQueue<Spec, Answer>::pending() const {
    std::lock_guard lock(mutex_);
    std::vector<Spec> specs;
    for (const auto& open : open_) {
        if (!open->answer) {
            specs.push_back(open->spec);
        }
    }
    return specs;
}

template <class Spec, class Answer>
void DialogQueue<Spec, Answer>::answer(std::size_t index, Answer answer) {
    std::lock_guard lock(mutex_);
    for (const auto& open : open_) {
        // Answered entries stay listed until their thread wakes, so they are skipped without
        // counting. With the first of three answered, index 1 picks the third.
        if (!open->answer && index-- == 0) {
            open->answer = std::move(answer);
            answered_.notify_all();
            return;
        }
    }
    throw std::out_of_range("no such pending dialog");
}

template <class Spec, class Answer>
void DialogQueue<Spec, Answer>::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    answered_.notify_all();
}

// The member functions are defined in this source file, so a further pair of types needs its own
// instantiation here.
template class DialogQueue<MessageBoxSpec, MessageBoxAnswer>;
template class DialogQueue<SaveDialogRequest, std::optional<std::filesystem::path>>;

}  // namespace fw::fake
