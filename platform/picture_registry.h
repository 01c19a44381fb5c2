#pragma once
// File extension to picture class. Extensions are compared without regard
// to ASCII letter case and given without the dot ("bmp"). Registration is
// explicit: each picture unit has an init function that registers its
// classes (no static registration objects, which a static library drops).
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/graphic.h"

namespace vexlo {

class PictureRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Graphic>()>;

  struct Entry {
    std::string extension;  // as registered
    std::string description;
    Factory factory;
    std::type_index type = typeid(void);
  };

  // The process-wide registry.
  static PictureRegistry& Instance();

  // Registering an extension again replaces the earlier entry in its place.
  void Register(const std::string& extension, const std::string& description, Factory factory,
                std::type_index type = typeid(void));
  template <typename T>
  void Register(const std::string& extension, const std::string& description) {
    Register(extension, description, [] { return std::unique_ptr<Graphic>(std::make_unique<T>()); }, typeid(T));
  }
  void Unregister(const std::string& extension);
  // Removes every extension registered for class T.
  template <typename T>
  void UnregisterClass() {
    UnregisterType(typeid(T));
  }
  void UnregisterType(std::type_index type);
  void Clear();

  bool Contains(const std::string& extension) const;
  std::string Description(const std::string& extension) const;  // "" when unknown
  // A new empty graphic for the extension, nullptr when unknown.
  std::unique_ptr<Graphic> Create(const std::string& extension) const;
  // Entries in registration order.
  std::vector<Entry> Entries() const;

  // File-dialog filter: "All (*.a;*.b)|*.a;*.b|Desc A (*.a)|*.a|Desc B (*.b)|*.b"
  // with the extensions in registration order, as registered. Empty when
  // nothing is registered.
  std::string FileFilter() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

// Compares ASCII letters without regard to case.
bool SameTextAscii(const std::string& a, const std::string& b);

}  // namespace vexlo
