#pragma once

#include <deque>
#include <string>
#include <vector>

#include "qstring_printer.h"
#include "widgets/prompts.h"

namespace quarn {

// Prompts that answer from a script. A test queues every prompt it expects, in order, with the
// answer to give; a prompt that was not expected (or not in that order) fails the test at once
// with what was asked and is answered with Cancel / false, so no hidden modal box can ever hang
// a test. verifyAllUsed() fails the test for every expected prompt that never came.
class ScriptedPrompts : public Prompts {
public:
    enum class Kind { Open, Save, Message, Question, Color };

    // What one prompt was given, in the order the prompts came.
    struct Call {
        Kind kind;
        QString filter;                // open and save
        FileDialogState stateBefore;   // open and save: what the shared dialog remembered
        QString text;                  // message and question
        QString caption;               // question; the colour dialog's title
        PackedColor initialColor = 0;  // the colour dialog
    };

    // The open (save) dialog is confirmed with this path and filter index, or cancelled. The path
    // is named as the tests' files are (UTF-8), and the dialog answers it as Qt spells it.
    void expectOpen(const std::string& path, int filterIndex);
    void expectOpenCancel();
    void expectSave(const std::string& path, int filterIndex);
    void expectSaveCancel();
    // A message with exactly this text; one whose text contains part; any message at all.
    void expectMessage(const QString& text);
    void expectMessageContaining(const QString& part);
    void expectAnyMessage();
    // A question whose caption is exactly caption and whose text contains textPart.
    void expectQuestion(const QString& caption, const QString& textPart, Answer answer);
    // The main window's closing question, text and caption exact.
    void expectClosingQuestion(Answer answer);
    // The colour dialog, confirmed with chosen, or cancelled.
    void expectColor(PackedColor chosen);
    void expectColorCancel();

    std::size_t pendingCount() const { return expected_.size(); }
    void verifyAllUsed();
    const std::vector<Call>& calls() const { return calls_; }

    bool openFile(QWidget* parent, const QString& filter, FileDialogState& state) override;
    bool saveFile(QWidget* parent, const QString& filter, FileDialogState& state) override;
    void message(QWidget* parent, const QString& text) override;
    Answer question(QWidget* parent, const QString& text, const QString& caption) override;
    std::optional<PackedColor> chooseColor(QWidget* parent, PackedColor initial,
                                           const QString& title) override;

private:
    enum class Match { Exact, Contains, Any };
    struct Expected {
        Kind kind = Kind::Message;
        bool accept = false;
        std::string path;
        int filterIndex = 1;
        Match match = Match::Any;
        QString text;
        QString caption;
        Answer answer = Answer::Cancel;
        PackedColor color = 0;  // the colour dialog's answer when accepted
    };

    static Expected dialog(Kind kind, bool accept, const std::string& path, int filterIndex);
    static Expected asking(Kind kind, Match match, const QString& text, const QString& caption,
                           Answer answer);
    // The next expectation if it is of this kind and matches; otherwise records a failure.
    const Expected* take(Kind kind, const QString& text, const QString& caption);
    static std::string describe(const Expected& e);

    std::deque<Expected> expected_;
    Expected current_{};
    std::vector<Call> calls_;
};

const char* ToString(Prompts::Answer answer);

}  // namespace quarn
