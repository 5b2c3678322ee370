#pragma once

#include <string>
#include <vector>

#include "widgets/prompts.h"

namespace quarn {

// Prompts for random editing runs, where the prompts an action raises depend on the state the run
// has reached. Before each action the run says which kinds of prompt that action may raise and
// how to answer them (the file a dialog is confirmed with, or Cancel; the answer to any question).
// Every prompt is recorded; one of a kind the action was not allowed to raise is answered with
// Cancel / false and kept in unexpected(), for the run to report as a fault.
class TolerantPrompts : public Prompts {
public:
    struct Allowance {
        bool open = false;  // an open dialog may come
        bool save = false;  // a save dialog may come
        QString path;       // the file a dialog is confirmed with; empty: cancelled
        int filterIndex = 1;
        bool messages = false;   // a message may come
        bool questions = false;  // a question may come
        Answer answer = Answer::Cancel;
    };

    // Nothing is allowed until the next allow().
    void allow(const Allowance& allowance) {
        allowed_ = allowance;
        seen_.clear();
    }
    void forbidAll() { allow({}); }

    // The prompts the current action raised, as "kind: text", in order.
    const std::vector<std::string>& seen() const { return seen_; }
    const std::vector<std::string>& unexpected() const { return unexpected_; }
    void clearUnexpected() { unexpected_.clear(); }

    bool openFile(QWidget*, const QString& filter, FileDialogState& state) override {
        return answerDialog("open", allowed_.open, filter, state);
    }
    bool saveFile(QWidget*, const QString& filter, FileDialogState& state) override {
        return answerDialog("save", allowed_.save, filter, state);
    }
    void message(QWidget*, const QString& text) override {
        note("message", allowed_.messages, text);
    }
    Answer question(QWidget*, const QString& text, const QString& caption) override {
        return note("question", allowed_.questions, caption + QStringLiteral(": ") + text)
                   ? allowed_.answer
                   : Answer::Cancel;
    }

    // Random runs never edit an entry through the colour dialog: it is cancelled.
    std::optional<PackedColor> chooseColor(QWidget*, PackedColor, const QString& title) override {
        note("colour", false, title);
        return std::nullopt;
    }

private:
    bool note(const char* kind, bool allowed, const QString& text) {
        std::string line = std::string(kind) + ": " + text.toStdString();
        if (!allowed) unexpected_.push_back(line);
        seen_.push_back(std::move(line));
        return allowed;
    }
    bool answerDialog(const char* kind, bool allowed, const QString& filter,
                      FileDialogState& state) {
        if (!note(kind, allowed, filter) || allowed_.path.isEmpty()) return false;
        state.FileName = allowed_.path;
        state.FilterIndex = allowed_.filterIndex;
        return true;
    }

    Allowance allowed_;
    std::vector<std::string> seen_;
    std::vector<std::string> unexpected_;
};

}  // namespace quarn
