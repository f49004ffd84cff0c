#pragma once

#include "register/forms/Tinput.h"
#include "tests/support/ScriptedDialogs.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace qpn::test
{

// A register of its own (fiscal year 2025 from 1 April, today 10 June 2025)
// and the entry window over it, shown offscreen and active.
class TinputTest : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    QString base() const { return m_dir.path(); }
    QString data() const { return m_dir.path() + QStringLiteral("/QPNdata"); }

    void setHeader(const std::map<QString, QVariant> &values) const;
    // An asset straight into daicyoA (straight-line, first year depreciated).
    void addAsset(int id, const QString &name, const QString &bought, qint64 price, int life = 8,
                  const QString &disposed = QString()) const;
    // A stored column of an asset; invalid when null or missing.
    QVariant stored(int id, const QString &column) const;
    int count(const QString &table, const QString &where = QString()) const;

    // Opens the window (after the register has been filled).
    void openWindow();
    // Sends text as typed keys, Enter or an arrow to the focused control.
    static void type(const QString &text);
    static void press(int key);
    static QWidget *focused();
    QWidget *control(EntryField field) const { return m_form->control(field); }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<Tinput> m_form;
};

} // namespace qpn::test
