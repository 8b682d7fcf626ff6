#pragma once

#include <QString>

class QUrl;

// An address as a log line shows it: pages choose their addresses, so it is cut to a sane length.
QString shortAddress(const QUrl &address);
