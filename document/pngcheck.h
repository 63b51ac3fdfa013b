#ifndef PNGCHECK_H
#define PNGCHECK_H

#include <QImageIOHandler>
#include <QSize>
#include <QString>

#include <memory>

#include "document/scratchblock.h"

class QFile;
class QIODevice;
struct libdeflate_decompressor;

// Whether a PNG file decodes, proved as libpng reads it without making its
// pixels: its chunks in order, each checked as the decoder checks it, and
// its image data inflated, into a buffer that is thrown away, to the length
// the header promises. The file is read once, from its start, through a
// small block: its header is judged before anything else is read, and
// neither the file nor its pixels are ever held whole. Image data small
// enough is gathered and inflated whole (libdeflate, several times faster);
// larger, it is inflated through zlib as it is read. The walk also gives how
// the picture is turned: its eXIf chunk, as libpng reads it.
class PngCheck
{
public:
    // What the checks of one thread keep from one picture to the next.
    struct Scratch
    {
        Scratch();
        ~Scratch();
        ScratchBlock data;  // the image data, gathered
        ScratchBlock rows;  // the rows it inflates to
        struct Free {
            void operator()(libdeflate_decompressor* inflater) const;
        };
        std::unique_ptr<libdeflate_decompressor, Free> inflater;
    };

    // What the check found.
    struct Verdict
    {
        QString fault;      // why it would not decode; empty when it would
        bool too_large = false;  // its header declares more than PictureLimit's bound
        QSize declared;     // the size its header declares, once read
        // How its eXIf chunk turns it (PictureLimit::pngExif), once the walk passed it.
        QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone;
        QString repaired;   // what the decoder passes over to show it
        quint64 held = 0;   // what the check held, in bytes, within PictureLimit's room
        quint64 read = 0;   // bytes of the file read
    };

    // Whether the eight bytes are PNG's signature.
    static bool isSignature(const uchar* bytes);
    // The file, open, is read from where it stands, its start.
    static Verdict check(QFile& file, Scratch& scratch);
    // How a PNG is turned, by the same walk of its chunks up to its image
    // data, the device left where it was; none when the walk finds a fault
    // on its way or the device cannot seek.
    static QImageIOHandler::Transformations turn(QIODevice* device);
};

#endif // PNGCHECK_H
