// Both renderers draw every view alike: states of the gallery drawn by the real program with the
// software renderer (as the view tests draw them) and with OpenGL (Mesa on the test's X display),
// compared picture by picture. Edges may fall a pixel apart between the two (OpenGL places them at
// fractions of a pixel), so the pictures are compared in blocks of 8 × 8 pixels, and a block differs
// when its mean colour is further apart than one pixel of the strongest contrast makes: a missing
// corner mask, frame, barcode, picture or line of text still shows.
#include "ProductProcess.h"
#include "TestEnvironment.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {
// One picture per design, together holding the order, the rounded dish cards, the QR code, rich
// text, the paid payment card (the unpaid one has a turning spinner) and a staff dialog.
const QStringList pictures{
    QStringLiteral("long-order-basic-light"),         QStringLiteral("anonymous-guest-basic-dark"),
    QStringLiteral("identified-guest-classic-light"), QStringLiteral("promotions-classic-dark"),
    QStringLiteral("thank-you-modern-light"),         QStringLiteral("pin-modern-dark")};

QProcess* drawGallery(const QString& out, const QString& renderer) {
    auto* gallery = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GS_RENDERER"), renderer);
    environment.insert(QStringLiteral("GS_GALLERY_PICTURES"), pictures.join(u' '));
    gallery->setProcessEnvironment(environment);
    gallery->setProcessChannelMode(QProcess::MergedChannels);
    gallery->start(sourcePath(QStringLiteral("scripts/gallery.sh")), {out});
    return gallery;
}

// Blocks of 8 × 8 pixels whose mean colours differ by more than `tolerance` in a channel.
int differingBlocks(const QImage& a, const QImage& b, int tolerance) {
    const QSize blocks = a.size() / 8;
    const QImage small = a.convertToFormat(QImage::Format_RGB32)
                             .scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage other = b.convertToFormat(QImage::Format_RGB32)
                             .scaled(blocks, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    int count = 0;
    for (int y = 0; y < blocks.height(); ++y)
        for (int x = 0; x < blocks.width(); ++x) {
            const QRgb p = small.pixel(x, y);
            const QRgb q = other.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))}) > tolerance)
                ++count;
        }
    return count;
}
} // namespace

TEST(RenderersEndToEnd, GalleryStatesLookTheSameInBoth) {
    ASSERT_FALSE(qEnvironmentVariable("DISPLAY").isEmpty()) << "runs on an X display (xvfb-run)";
    const QString software = buildPath(QStringLiteral("tests/e2e/artifacts/renderer-software"));
    const QString openGl = buildPath(QStringLiteral("tests/e2e/artifacts/renderer-opengl"));
    // Side by side: each is mostly waiting for its views to settle.
    std::unique_ptr<QProcess> bySoftware(drawGallery(software, QStringLiteral("software")));
    std::unique_ptr<QProcess> byOpenGl(drawGallery(openGl, QStringLiteral("opengl")));
    for (QProcess* gallery : {bySoftware.get(), byOpenGl.get()}) {
        ASSERT_TRUE(gallery->waitForFinished(120000));
        ASSERT_EQ(gallery->exitCode(), 0) << gallery->readAll().toStdString();
    }
    EXPECT_TRUE(bySoftware->readAll().contains("drawn by software"));
    EXPECT_TRUE(byOpenGl->readAll().contains("drawn by opengl"));
    for (const QString& name : pictures) {
        const QImage a(software + u'/' + name + QStringLiteral(".png"));
        const QImage b(openGl + u'/' + name + QStringLiteral(".png"));
        ASSERT_FALSE(a.isNull()) << name.toStdString();
        ASSERT_EQ(a.size(), b.size()) << name.toStdString();
        EXPECT_EQ(differingBlocks(a, b, 36), 0) << name.toStdString();
    }
}
