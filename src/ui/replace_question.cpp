/*
 * Guards a save against silently overwriting a file whose name the writer completed, putting a
 * question to the user only when the completed name is new to them and already on disk.
 */
#include "ui/replace_question.h"

#include <QDir>
#include <QFileInfo>

#include "widgets/prompts.h"
#include "widgets/std_text.h"

namespace quarn {

bool MayReplaceCompleted(Prompts& prompts, QWidget* parent, const QString& chosen,
                         const std::string& completed, const QString& caption) {
    const QString written = ToQString(completed);
    if (written == chosen || !QFileInfo::exists(written)) return true;
    const QString question = QStringLiteral(
                                 "\"%1\" already exists.\r Do you want to replace it?\r"
                                 "No and Cancel both leave it as it is.")
                                 .arg(QDir::toNativeSeparators(written));
    // Anything but Yes, Cancel included, refuses the write.
    return prompts.question(parent, question, caption) == Prompts::Answer::Yes;
}

}  // namespace quarn
