#pragma once

// Scripted message boxes and save dialogs. A box takes the next queued answer; with none queued
// it stays open (its caller blocked) until the test answers it. Several may be open at once.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "framework/dialogs.hpp"

namespace fw::fake {

template <class Spec, class Answer>
class DialogQueue {
public:
    // The answer of the next box to open.
    void queue_answer(Answer answer);
    // Called by the platform. `can_wait` is false on the event-loop thread, where nobody could
    // answer a waiting box: with no queued answer the box then gives `unanswered`, as it does
    // when the fake shuts down.
    Answer show(const Spec& spec, bool can_wait, Answer unanswered);

    // Every box shown, in order.
    [[nodiscard]] std::vector<Spec> shown() const;
    // The boxes waiting for an answer, oldest first.
    [[nodiscard]] std::vector<Spec> pending() const;
    // Answers the `index`-th pending box.
    void answer(std::size_t index, Answer answer);
    // Gives every waiting box its `unanswered` answer; later boxes never wait.
    void close();

private:
    struct Open {
        std::optional<Answer> answer;
        Spec spec;
    };
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    std::deque<Answer> queued_;
    std::vector<Spec> shown_;
    std::list<std::shared_ptr<Open>> open_;
    bool closed_ = false;
};

using MessageBoxes = DialogQueue<MessageBoxSpec, MessageBoxAnswer>;
using SaveDialogs = DialogQueue<SaveDialogRequest, std::optional<std::filesystem::path>>;

extern template class DialogQueue<MessageBoxSpec, MessageBoxAnswer>;
extern template class DialogQueue<SaveDialogRequest, std::optional<std::filesystem::path>>;

}  // namespace fw::fake
