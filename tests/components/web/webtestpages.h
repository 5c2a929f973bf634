#pragma once

#include <QByteArray>

// Shared by the tests of the real engine.
namespace WebTestPages {

constexpr int LoadTimeout = 30000;

inline QByteArray titledPage(const QByteArray &title)
{
    return "<html><head><title>" + title + "</title></head><body><p>" + title
            + "</p></body></html>";
}

} // namespace WebTestPages
