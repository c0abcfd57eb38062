// IData: the base of every save record.
//
// A record type T is default-constructible, derives from IData and lists the fields the savers
// write (see RecordFields.h):
//
//   struct Progress : Extensions::IData {
//       int level = 0;
//       std::string name;
//       void Init() override { level = 1; }
//       static constexpr auto Fields() {
//           return std::tuple{Extensions::Field("level", &Progress::level), Extensions::Field("name",
//           &Progress::name)};
//       }
//       bool operator==(const Progress&) const = default;
//   };
#pragma once

namespace Extensions {

class IData {
public:
    virtual ~IData() = default;
    // Gives a freshly constructed record its starting values; called when a load finds no file.
    virtual void Init() = 0;
    bool operator==(const IData&) const = default; // lets records default their comparison

protected:
    IData() = default;
    IData(const IData&) = default;
    IData& operator=(const IData&) = default;
};

} // namespace Extensions
