#include "platform/forms/ModalForms.h"

#include "engine/ChangeLogOperation.h"

#include <QDialog>
#include <QStringList>

#include <utility>

namespace qpn {

namespace {

ModalHandler &currentHandler()
{
    static ModalHandler handler;
    return handler;
}

// The forms that write many assets at once count the year rows per asset;
// their runs open and close themselves in the change log.
bool writesManyAssets(const QString &caption)
{
    static const QStringList bulk{QStringLiteral("一括更新"), QStringLiteral("データ変換"), QStringLiteral("ＣＳＶ入力"),
                                  QStringLiteral("再構築")};
    for (const QString &word : bulk) {
        if (caption.contains(word))
            return true;
    }
    return false;
}

int run(QDialog &dialog)
{
    if (const ModalHandler &handler = currentHandler())
        return handler(dialog);
    return dialog.exec();
}

} // namespace

int ExecModal(QDialog &dialog)
{
    // What the form writes is logged under its caption.
    const QString caption = dialog.windowTitle().isEmpty() ? dialog.objectName() : dialog.windowTitle();
    engine::ChangeLogOperation operation(caption);
    operation.setCountsYearRows(writesManyAssets(caption));
    return run(dialog);
}

ScopedModalHandler::ScopedModalHandler(ModalHandler handler)
    : m_previous(std::exchange(currentHandler(), std::move(handler)))
{
}

ScopedModalHandler::~ScopedModalHandler()
{
    currentHandler() = std::move(m_previous);
}

} // namespace qpn
