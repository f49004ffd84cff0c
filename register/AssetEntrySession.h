#pragma once

#include "register/AssetOperations.h"

#include <QString>

namespace qpn
{

// The entry window's own values around the asset operations, without the
// window: the protection choice (back to 保護する after each calculation),
// the two book-value change texts (cleared once they have been used), and
// what the entry mode shows and hides.
class AssetEntrySession
{
public:
    explicit AssetEntrySession(AssetOperations &operations) : m_operations(operations) {}

    AssetOperations &operations() const { return m_operations; }

    int protection() const { return m_protection; } // 0 保護する, 1 保護しない
    void setProtection(int choice) { m_protection = choice; }
    QString bookValueChange() const { return m_bookValueChange; }
    void setBookValueChange(const QString &text) { m_bookValueChange = text; }
    QString subsidyValueChange() const { return m_subsidyValueChange; }
    void setSubsidyValueChange(const QString &text) { m_subsidyValueChange = text; }

    bool newEntry() const { return m_operations.mode() == AssetOperations::Mode::NewEntry; }
    // New-entry mode shows its caption and hides the copy, jump/new and print/close panels.
    bool modeCaptionShown() const { return newEntry(); }
    bool browseControlsShown() const { return !newEntry(); }

    // Saves and recalculates the shown asset with the form's values. After a
    // calculation the change texts are cleared and the protection goes back
    // to 保護する; after a failed one they stay as typed. The engine's errors
    // (a duplicate number) pass to the caller with the row still in editing.
    AssetOperations::RegisterResult registerAsset(int method, int firstYear);

private:
    AssetOperations &m_operations;
    int m_protection = 0;
    QString m_bookValueChange;
    QString m_subsidyValueChange;
};

} // namespace qpn
