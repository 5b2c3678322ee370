#include "ui/replace_question.h"

#include <QDir>
#include <QFileInfo>

#include "widgets/prompts.h"

namespace quarn {

bool MayReplaceCompleted(Prompts& prompts, QWidget* parent, const QString& chosen,
                         const QString& completed, const QString& caption) {
    if (completed == chosen || !QFileInfo::exists(completed)) return true;
    const QString question = QStringLiteral(
                                 "\"%1\" already exists.\r Do you want to replace it?\r"
                                 "No and Cancel both leave it as it is.")
                                 .arg(QDir::toNativeSeparators(completed));
    return prompts.question(parent, question, caption) == Prompts::Answer::Yes;
}

}  // namespace quarn
