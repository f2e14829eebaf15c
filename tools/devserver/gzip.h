#pragma once

#include <QByteArray>

// True when an Accept-Encoding header takes gzip (named, or "*", with a weight above zero).
[[nodiscard]] bool acceptsGzip(const QByteArray& acceptEncoding);

// One gzip member holding data, deflated at the fastest level: the lists are large and repetitive,
// so even that shrinks them about tenfold, and the answer is not held up for long.
[[nodiscard]] QByteArray gzip(const QByteArray& data);
