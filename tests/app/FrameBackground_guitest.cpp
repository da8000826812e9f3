// The frame's background picture ("tessikbg.bmp" beside the program): centred
// in the document area as the frame first shows, and again whenever the area
// changes its size. This test program lives in a folder of its own, so the
// picture it puts beside itself is seen by no other test.
#include "FrameFixture.h"

#include "platform/Folders.h"

#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

#include <cstdio>

namespace {

class FrameBackground : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        QImage picture(121, 80, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(QString::fromStdString(file), "BMP"));
    }
    void TearDown() override
    {
        std::remove(file.c_str());
        FrameFixture::TearDown();
    }
    const std::string file = platform::joinPath(platform::programDir(), "tessikbg.bmp");
};

TEST_F(FrameBackground, ThePictureIsCentredInTheDocumentAreaAndStaysCentred)
{
    TMainForm* f = startedFrame();
    auto* image = f->findChild<QLabel*>(QStringLiteral("Image1"));
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isVisible());
    const QWidget* area = f->mdiArea()->viewport();
    auto centred = [&] {
        return image->geometry() ==
               QRect(area->width() / 2 - 121 / 2, area->height() / 2 - 80 / 2, 121, 80);
    };
    EXPECT_TRUE(waitFor(centred)) << "first show: area " << area->width() << "x" << area->height() << ", picture at "
                                  << image->x() << "," << image->y();
    for (const QSize size : {QSize(900, 700), QSize(500, 400), QSize(1201, 803)}) {
        f->resize(size);
        EXPECT_TRUE(waitFor(centred)) << size.width() << "x" << size.height() << ": area " << area->width() << "x"
                                      << area->height() << ", picture at " << image->x() << "," << image->y();
    }
    // The area grows without the frame changing its size.
    const int before = area->height();
    f->statusBar()->hide();
    ASSERT_TRUE(waitFor([&] { return area->height() > before; }));
    EXPECT_TRUE(centred());
}

} // namespace
