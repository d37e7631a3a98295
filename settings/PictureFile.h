// Picture loading: any picture file Qt's image readers know (bitmap, JPEG, PNG, GIF and more),
// decoded into a 24-bit blue-green-red image for the main window's background.
#pragma once

#include <QImage>
#include <QString>

namespace tamble {

// Which image of the file LoadPictureFile takes. Qt's readers offer neither an embedded thumbnail
// nor a preview, so for them every mode gives the first frame (the first image of a GIF).
enum PictureMode : int {
  kPicturePreview = 1,    // the decoder's preview if it has one, else the first frame
  kPictureThumbnail = 2,  // the decoder's thumbnail if it has one, else as kPicturePreview
};

// Decodes `path` into `picture`: QImage::Format_BGR888 (no alpha; transparent parts come out
// black), the picture's own width and height, row 0 the picture's top row. Returns true when
// `picture` holds the new picture. On any failure (empty name, no such file, unreadable, not a
// picture, a picture too large for Qt's allocation limit or for a byte count of 32 bits) it returns
// false, leaves `picture` untouched and, when `reason` is given, puts a short reason there.
bool LoadPictureFile(const QString& path, QImage& picture, int mode, QString* reason = nullptr);

}  // namespace tamble
