#pragma once
// Exception classes of the platform layer. Every error raised by platform/ and
// by the picture classes built on it derives from vexlo::Exception.
#include <stdexcept>
#include <string>

namespace vexlo {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Picture data that cannot be read or a graphic that cannot do what was asked.
class EInvalidGraphic : public Exception { public: using Exception::Exception; };
class EInvalidGraphicOperation : public Exception { public: using Exception::Exception; };
// Assign between classes that do not know each other.
class EConvertError : public Exception { public: using Exception::Exception; };
class EOutOfMemory : public Exception { public: using Exception::Exception; };
class EOutOfResources : public Exception { public: using Exception::Exception; };
// Ends an operation quietly: the code that started it drops the exception.
class EAbort : public Exception { public: using Exception::Exception; };

// Streams and files.
class EStreamError : public Exception { public: using Exception::Exception; };
class EReadError : public EStreamError { public: using EStreamError::EStreamError; };
class EWriteError : public EStreamError { public: using EStreamError::EStreamError; };
class EFOpenError : public EStreamError { public: using EStreamError::EStreamError; };
class EFCreateError : public EStreamError { public: using EStreamError::EStreamError; };

class EIniFileException : public Exception { public: using Exception::Exception; };

}  // namespace vexlo
