/*
 * Holds the engine's user-facing texts as patterns whose %s slots EngineMessage fills, in order,
 * from a list of strings; the failure mappers and the field readers pick a pattern and pass the
 * names. Table texts take the table's display name and folder texts the folder path. The storage
 * cause texts go on a line of their own, with a newline and an engine text after them. Texts
 * without %s, such as NoMemory, are called with no arguments.
 */
#pragma once

#include <QString>
#include <QStringList>

namespace qpn::engine {

// The engine's message texts. Each %s is filled, in order, by EngineMessage.
namespace text {
// The first %s gets SQLite's extended result code as a decimal number, the second the table.
inline constexpr const char *UnknownOsError = "An unknown operating system error %s occurred with the table '%s'";
inline constexpr const char *NoMemory = "There is insufficient operating system memory available for the current operation";
// MapFailure gives this for SQLITE_CANTOPEN unless the folder turns out to be read-only, so a file
// SQLite cannot open is reported as an absent table.
inline constexpr const char *TableMissing = "Table '%s' does not exist";
inline constexpr const char *AccessDenied = "Access denied to table '%s'";
inline constexpr const char *CannotDelete = "Cannot delete the table '%s'";
inline constexpr const char *InUse = "The table '%s' is already in use";
inline constexpr const char *ReadError = "Error reading from the table '%s'";
inline constexpr const char *WriteError = "Error writing to the table '%s'";
inline constexpr const char *TooManyFiles = "Too many operating system files open while attempting to open the table '%s'";
// Used for SQLITE_NOTADB, and by FolderConnection when the schema of a freshly attached file
// cannot be read for a reason other than storage.
inline constexpr const char *HeaderCorrupt = "Header information corrupt in the table '%s'";
inline constexpr const char *DataCorrupt = "Data record buffers corrupt in the table '%s'";
// For SQLITE_FULL on a table this comes second, under the DiskFullCause line naming the file.
inline constexpr const char *TableFull = "The table '%s' is full and cannot contain any more data";
inline constexpr const char *AlreadyExists = "The table '%s' already exists";
// Given for SQLITE_BUSY and SQLITE_LOCKED on a table, under the InUseCause line.
inline constexpr const char *TableLocked = "The table '%s' is already locked by another user";
inline constexpr const char *GeneralLock = "General lock failure with the table '%s'";
inline constexpr const char *CannotUnlock = "Cannot unlock table or record in the table '%s'";
inline constexpr const char *RecordInUse = "Record in the table '%s' is in use by another user";
inline constexpr const char *RecordChanged = "Record has been changed or deleted by another user, session, or table cursor in the table '%s'";
// Index name first, then table; MapFailure passes PrimaryIndexName() for every unique or
// primary-key clash, so one reads "Duplicate key found in the index 'Primary' of the table
// 'daicyoA'".
inline constexpr const char *DuplicateKey = "Duplicate key found in the index '%s' of the table '%s'";
// Given for SQLITE_TOOBIG.
inline constexpr const char *SizeExceeded = "Maximum or minimum limits on number of fields, auto-increment field value, or field size exceeded in the table '%s'";
inline constexpr const char *InvalidField = "Invalid field number or name '%s' specified for the table '%s'";
inline constexpr const char *ValueRequired = "A value must be provided for the field '%s' in the table '%s'";
inline constexpr const char *BelowMinimum = "The value for the field '%s' in the table '%s' is below the minimum allowable value";
inline constexpr const char *AboveMaximum = "The value for the field '%s' in the table '%s' is above the maximum allowable value";
inline constexpr const char *InvalidFieldDefinition = "Invalid field definition specified for the field '%s' in the table '%s'";
inline constexpr const char *DuplicateFieldName = "Invalid or duplicate field name '%s' specified for the table '%s'";
inline constexpr const char *InvalidIndexField = "Invalid field '%s' specified for the index '%s' in the table '%s'";
inline constexpr const char *PrimaryExists = "A primary index is already defined for the table '%s' and cannot be added again";
inline constexpr const char *IndexNameMissing = "The secondary index name is missing or not specified for the table '%s'";
inline constexpr const char *IndexExists = "The secondary index '%s' already exists for the table '%s'";
inline constexpr const char *InvalidIndexName = "Invalid secondary index name '%s' specified for the table '%s'";
inline constexpr const char *RecordNotFound = "Record not found in the table '%s'";
inline constexpr const char *FilterError = "Filter error for the table '%s' - %s";
// Catch-all whose %s takes SQLite's own message, or a short English reason such as Aborted or "a
// transaction is already active".
inline constexpr const char *SqlError = "SQL error - %s";
inline constexpr const char *NoCurrentRecord = "No current record in the table '%s'";
// What a failure of the storage means to the user, shown before the engine's
// text: the file, the folder or the table in place of %s.
inline constexpr const char *DiskFullCause = "ディスクの空き容量が足りないため、書き込めませんでした。（ファイル：%s）";
// Filled with the folder path, not a table name.
inline constexpr const char *FolderReadOnlyCause = "フォルダに書き込めないため、保存できませんでした。（フォルダ：%s）";
// Filled with the table name; InUseFolderCause is its counterpart naming a folder.
inline constexpr const char *InUseCause = "台帳は他のプログラムで使用中です。しばらくしてからやり直してください。（テーブル：%s）";
// Has no %s; it heads the detail when a commit was refused by the commit hook inside an open
// transaction.
inline constexpr const char *AbortedCause = "書き込みに失敗したため、この処理での変更をすべて取り消しました。";
// Not a full message: it is the %s of SqlError, giving "SQL error - the transaction was rolled
// back after a failed write".
inline constexpr const char *Aborted = "the transaction was rolled back after a failed write";
// Texts of a failure of the data folder as a whole: beginning, committing or
// rolling back a transaction over its tables.
inline constexpr const char *FolderLocked = "The folder '%s' is already locked by another user";
// Used for SQLITE_IOERR_READ and SQLITE_IOERR_SHORT_READ on a folder-wide operation.
inline constexpr const char *FolderReadError = "Error reading from the folder '%s'";
// Used for the write, fsync and truncate I/O codes on a folder-wide operation.
inline constexpr const char *FolderWriteError = "Error writing to the folder '%s'";
inline constexpr const char *FolderAccessDenied = "Access denied to the folder '%s'";
inline constexpr const char *FolderFull = "The disk holding the folder '%s' is full";
inline constexpr const char *FolderCorrupt = "Data corrupt in the folder '%s'";
// Same order as UnknownOsError: the decimal extended code first, then the folder.
inline constexpr const char *FolderOsError = "An unknown operating system error %s occurred with the folder '%s'";
// Used by MapFolderFailure for SQLITE_BUSY or SQLITE_LOCKED during begin, commit or rollback.
inline constexpr const char *InUseFolderCause = "台帳は他のプログラムで使用中です。しばらくしてからやり直してください。（フォルダ：%s）";
// Texts of the dataset layer.
inline constexpr const char *NotEditing = "Dataset not in edit or insert mode";
inline constexpr const char *ReadOnlyDataset = "Cannot modify a read-only dataset";
inline constexpr const char *NotOpen = "Cannot perform this operation on a closed dataset";
// Filled with the field's name; Field::setValue raises it before the dataset is touched.
inline constexpr const char *FieldReadOnly = "Field '%s' cannot be modified";
// Takes four values, the last two being the field and the table.
inline constexpr const char *NotCp932 = "The character '%s' (%s) in the field '%s' of the table '%s' cannot be stored in code page 932";
// Raised when text in a Char or Memo column fails date parsing; the value, then the field, then
// the table.
inline constexpr const char *NotDate = "'%s' is not a valid date for the field '%s' in the table '%s'";
// Same order as NotDate, for text that does not parse as a number or an amount.
inline constexpr const char *NotNumber = "'%s' is not a valid number for the field '%s' in the table '%s'";
} // namespace text

// Fills each %s of the text with the next argument.
QString EngineMessage(const char *text, const QStringList &args = {});

// Name of the primary index in messages.
inline QString PrimaryIndexName() { return QStringLiteral("Primary"); }

} // namespace qpn::engine
