// CPTexture: a downloaded cross-promotion picture with the store package it
// promotes and the short identifier used in event names.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Picture.h"

namespace yt {

class CPTexture {
public:
    std::shared_ptr<const Picture> mTexture;
    std::string appPackage;
    std::string id;

    // The store's details page of `appPackage`. The package comes from remote
    // data, so it goes into the query encoded; a real package name is unchanged.
    std::string getLink() const;

    static constexpr const char* kStoreHost = "https://play.google.com";
};

}  // namespace yt
