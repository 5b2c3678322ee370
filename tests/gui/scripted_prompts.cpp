/*
 * Plays back a queue of expected prompts to the program under test. The expect methods append
 * entries built by dialog() or asking(), and the Prompts overrides consume them from the front.
 * Each override first logs what it was given in calls_, then lets take() compare it with the front
 * entry and turns the result into an answer. Expectations must therefore be queued before the
 * action that raises the prompts, and verifyAllUsed() belongs after it.
 */
#include "scripted_prompts.h"

#include <gtest/gtest.h>

#include "widgets/std_text.h"

namespace quarn {

namespace {

const char* KindName(ScriptedPrompts::Kind kind) {
    switch (kind) {
        case ScriptedPrompts::Kind::Open:
            return "open dialog";
        case ScriptedPrompts::Kind::Save:
            return "save dialog";
        case ScriptedPrompts::Kind::Message:
            return "message";
        case ScriptedPrompts::Kind::Question:
            return "question";
        case ScriptedPrompts::Kind::Color:
            return "colour dialog";
    }
    // Reached only by a value outside the enumerators. With no default label in the switch,
    // compilers can warn when a new kind is left out.
    return "?";
}

}  // namespace

const char* ToString(Prompts::Answer answer) {
    switch (answer) {
        case Prompts::Answer::Yes:
            return "Yes";
        case Prompts::Answer::No:
            return "No";
        case Prompts::Answer::Cancel:
            return "Cancel";
    }
    return "?";
}

// Leaves match at Any and the caption empty, so take() checks such an entry by its kind alone;
// path and filter index are answers, not conditions.
ScriptedPrompts::Expected ScriptedPrompts::dialog(Kind kind, bool accept, const std::string& path,
                                                  int filterIndex) {
    Expected e;
    e.kind = kind;
    e.accept = accept;
    e.path = path;
    e.filterIndex = filterIndex;
    return e;
}

// The reverse of dialog(): text and caption are conditions to compare, and only answer is given
// back. accept stays false, which neither message() nor question() reads.
ScriptedPrompts::Expected ScriptedPrompts::asking(Kind kind, Match match, const QString& text,
                                                  const QString& caption, Answer answer) {
    Expected e;
    e.kind = kind;
    e.match = match;
    e.text = text;
    e.caption = caption;
    e.answer = answer;
    return e;
}

void ScriptedPrompts::expectOpen(const std::string& path, int filterIndex) {
    expected_.push_back(dialog(Kind::Open, true, path, filterIndex));
}

void ScriptedPrompts::expectOpenCancel() {
    // The empty path and the 1 are fillers: openFile() returns before using them when accept is
    // false.
    expected_.push_back(dialog(Kind::Open, false, {}, 1));
}

void ScriptedPrompts::expectSave(const std::string& path, int filterIndex) {
    expected_.push_back(dialog(Kind::Save, true, path, filterIndex));
}

void ScriptedPrompts::expectSaveCancel() {
    expected_.push_back(dialog(Kind::Save, false, {}, 1));
}

void ScriptedPrompts::expectMessage(const QString& text) {
    // Cancel is a filler here, since message() returns nothing.
    expected_.push_back(asking(Kind::Message, Match::Exact, text, {}, Answer::Cancel));
}

void ScriptedPrompts::expectMessageContaining(const QString& part) {
    expected_.push_back(asking(Kind::Message, Match::Contains, part, {}, Answer::Cancel));
}

void ScriptedPrompts::expectAnyMessage() {
    expected_.push_back(asking(Kind::Message, Match::Any, {}, {}, Answer::Cancel));
}

void ScriptedPrompts::expectQuestion(const QString& caption, const QString& textPart,
                                     Answer answer) {
    expected_.push_back(asking(Kind::Question, Match::Contains, textPart, caption, answer));
}

void ScriptedPrompts::expectClosingQuestion(Answer answer) {
    // Compared in full, so the \r characters and the spaces around them must agree with the
    // window's text exactly.
    expected_.push_back(
        asking(Kind::Question, Match::Exact,
               QStringLiteral("Your image will be lost!\r Do you want to save it first?\r"
                              "No: go on without saving. Cancel: go back to the picture."),
               QStringLiteral("Are you sure?"), answer));
}

void ScriptedPrompts::expectColor(PackedColor chosen) {
    Expected e = dialog(Kind::Color, true, {}, 1);
    e.color = chosen;
    expected_.push_back(e);
}

void ScriptedPrompts::expectColorCancel() {
    expected_.push_back(dialog(Kind::Color, false, {}, 1));
}

void ScriptedPrompts::verifyAllUsed() {
    for (const Expected& e : expected_)
        ADD_FAILURE() << "expected prompt never came: " << describe(e);
    // Emptied after reporting, so a second call does not report the same entries again.
    expected_.clear();
}

std::string ScriptedPrompts::describe(const Expected& e) {
    std::string s = KindName(e.kind);
    // The hexadecimal number is not padded: a packed value of 0x00000A prints as "#a".
    if (e.kind == Kind::Color)
        s += e.accept ? " -> #" + QString::number(e.color, 16).toStdString() : " -> cancelled";
    if (e.kind == Kind::Open || e.kind == Kind::Save)
        s += e.accept ? " -> " + e.path + " (filter " + std::to_string(e.filterIndex) + ")"
                      : " -> cancelled";
    if (!e.caption.isEmpty()) s += " captioned \"" + e.caption.toStdString() + "\"";
    if (e.match != Match::Any) s += " with text \"" + e.text.toStdString() + "\"";
    if (e.kind == Kind::Question) s += std::string(" -> ") + ToString(e.answer);
    return s;
}

// Only the front entry is compared, and it leaves the queue only on a match. With a save and then
// a question queued, a question arriving first fails and gets null, yet the save stays in front
// and still matches a save dialog that follows. The question entry is then left for
// verifyAllUsed() to report.
const ScriptedPrompts::Expected* ScriptedPrompts::take(Kind kind, const QString& text,
                                                       const QString& caption) {
    const std::string asked =
        std::string(KindName(kind)) + (text.isEmpty() ? "" : " \"" + text.toStdString() + "\"") +
        (caption.isEmpty() ? "" : " captioned \"" + caption.toStdString() + "\"");
    if (expected_.empty()) {
        ADD_FAILURE() << "unexpected prompt: " << asked;
        return nullptr;
    }
    const Expected& next = expected_.front();
    bool matches = next.kind == kind;
    // Other kinds skip the caption; the colour dialog's title can be checked only through calls().
    if (matches && next.kind == Kind::Question) matches = next.caption == caption;
    if (matches && next.match == Match::Exact) matches = next.text == text;
    // An empty part is contained in every text and so accepts any.
    if (matches && next.match == Match::Contains) matches = text.contains(next.text);
    if (!matches) {
        ADD_FAILURE() << "unexpected prompt: " << asked << "; expected " << describe(next);
        return nullptr;
    }
    // Copied before pop_front() destroys the entry. The returned pointer refers to this copy and
    // holds the right answer only until the next match overwrites it.
    current_ = next;
    expected_.pop_front();
    return &current_;
}

bool ScriptedPrompts::openFile(QWidget*, const QString& filter, FileDialogState& state) {
    // Logged before state is changed below, so the call keeps what the dialog was opened with,
    // even when the prompt turns out to be unexpected.
    calls_.push_back({Kind::Open, filter, state, {}, {}});
    const Expected* e = take(Kind::Open, {}, {});
    // An unexpected prompt looks like a cancelled one to the caller, and state stays untouched in
    // both cases.
    if (!e || !e->accept) return false;
    state.FileName = ToQString(e->path);
    state.FilterIndex = e->filterIndex;
    return true;
}

bool ScriptedPrompts::saveFile(QWidget*, const QString& filter, FileDialogState& state) {
    calls_.push_back({Kind::Save, filter, state, {}, {}});
    const Expected* e = take(Kind::Save, {}, {});
    if (!e || !e->accept) return false;
    state.FileName = ToQString(e->path);
    state.FilterIndex = e->filterIndex;
    return true;
}

void ScriptedPrompts::message(QWidget*, const QString& text) {
    calls_.push_back({Kind::Message, {}, {}, text, {}});
    // The result is dropped because a message has no answer; the call is there to check the text
    // and use up the entry.
    take(Kind::Message, text, {});
}

Prompts::Answer ScriptedPrompts::question(QWidget*, const QString& text, const QString& caption) {
    calls_.push_back({Kind::Question, {}, {}, text, caption});
    const Expected* e = take(Kind::Question, text, caption);
    // With no matching entry the caller gets Cancel, so the code under test goes on without
    // blocking.
    return e ? e->answer : Answer::Cancel;
}

std::optional<PackedColor> ScriptedPrompts::chooseColor(QWidget*, PackedColor initial,
                                                        const QString& title) {
    Call call{Kind::Color, {}, {}, {}, title};
    // Set separately because the initial colour is kept for inspection only; take() never compares
    // it.
    call.initialColor = initial;
    calls_.push_back(call);
    const Expected* e = take(Kind::Color, {}, {});
    if (!e || !e->accept) return std::nullopt;
    return e->color;
}

}  // namespace quarn
