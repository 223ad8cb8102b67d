// CPTexture: a downloaded cross-promotion picture with the store package it
// promotes and the short identifier used in event names.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Picture.h"

namespace yt {

class CPTexture {
public:
    std::shared_ptr<const Picture> mTexture;
    std::string appPackage;
    std::string id;

    // The store's details page of `appPackage`; the package is appended as written.
    std::string getLink() const { return std::string(kStoreHost) + "/store/apps/details?id=" + appPackage; }

    static constexpr const char* kStoreHost = "https://play.google.com";
};

}  // namespace yt
