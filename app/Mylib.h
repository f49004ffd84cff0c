#pragma once

#include <QString>

namespace qpn {

// Removes every half-width and full-width space anywhere in the text.
QString RemoveSpaces(const QString &text);

// Tries to create the folder named by each prefix of the path that ends in a
// separator, in order, whether or not an earlier one existed. Yes when at
// least one folder was created; pass the path with its trailing separator.
bool ForceFolder(const QString &path);

// Fetches the address into the file; yes only when the whole file arrived.
bool DownloadFile(const QString &address, const QString &filePath);

} // namespace qpn
