#pragma once
// Exception classes of the PDF writer.
#include "platform/exceptions.h"

namespace vexlo {

// Base of every error the PDF writer raises with a plain message.
class PdfException : public Exception {
 public:
  using Exception::Exception;
};

// A value out of range or of the wrong kind.
class EPdfInvalidValue : public PdfException {
 public:
  using PdfException::PdfException;
};

// An operation called in a state that does not allow it.
class EPdfInvalidOperation : public PdfException {
 public:
  using PdfException::PdfException;
};

// A picture the bitmap image creator cannot turn into an image.
class EPdfInvalidImageFormat : public PdfException {
 public:
  using PdfException::PdfException;
};

// An operation on a report that has no open document.
class EInvalidOperation : public PdfException {
 public:
  using PdfException::PdfException;
};

}  // namespace vexlo
