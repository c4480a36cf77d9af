#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The pictures the simulated contexts refer to (promo images, dishes, the guest's avatar, the
// logo), drawn once at start as real PNG files of several sizes.
class PictureLibrary {
public:
    PictureLibrary();
    // The PNG for "promo-1.png" and the like, or an empty array.
    QByteArray png(const QString& name) const { return m_pictures.value(name); }
    QStringList names() const { return m_pictures.keys(); }

private:
    void draw(const QString& name, int width, int height, const QString& label, unsigned hue);

    QHash<QString, QByteArray> m_pictures;
};
