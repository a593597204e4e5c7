// A printer's settings as an application reaches them: the DEVMODE through
// DocumentPropertiesW (the driver's own merge and checks), the tail that no
// document carries through the printer data "Private DevMode", the fields
// named and checked by the model's settings codec (its plugin), and the
// result stored as the printer's document defaults.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cli/settings_plugin.h"
#include "plat/types.h"

namespace host::cli {

using FieldPairs = std::vector<std::pair<std::string, std::string>>;

// "FIELD=VALUE" arguments as pairs; false with a reason for a malformed one.
bool ParseFieldPairs(const std::vector<std::string>& sets, FieldPairs* out, std::string* error);

class PrinterSettings {
 public:
  // Opens the printer (`forChange`: with the right to change it) and reads
  // its settings; nullptr with a one-line reason.
  static std::unique_ptr<PrinterSettings> Open(const std::u16string& printer, const Q7SettingsPlugin& codec,
                                               bool forChange, std::string* error);
  ~PrinterSettings();
  PrinterSettings(const PrinterSettings&) = delete;
  PrinterSettings& operator=(const PrinterSettings&) = delete;

  const std::vector<BYTE>& Form() const { return form_; }
  const std::vector<BYTE>& Tail() const { return tail_; }
  // The form followed by the tail: what the codec shows fields from.
  std::vector<BYTE> Whole() const;

  // A job's DEVMODE: the public and private pairs applied to the printer's
  // form and merged by the driver (all or nothing; tail fields refused).
  bool Merge(const FieldPairs& pairs, std::vector<BYTE>* form, std::string* error) const;
  // Changes the settings held here: public and private fields through the
  // driver's merge, tail fields in the tail. All or nothing.
  bool Change(const FieldPairs& pairs, std::string* error);
  // Stores the form as the printer's document defaults and the tail as its
  // "Private DevMode". The caller's store transaction makes it one change.
  bool Store(std::string* error);

 private:
  PrinterSettings(const Q7SettingsPlugin& codec, std::u16string name, HANDLE handle)
      : codec_(codec), name_(std::move(name)), handle_(handle) {}
  bool Read(std::string* error);

  const Q7SettingsPlugin& codec_;
  std::u16string name_;
  HANDLE handle_;
  std::vector<BYTE> form_;
  std::vector<BYTE> tail_;
};

}  // namespace host::cli
