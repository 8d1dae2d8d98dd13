# Layers. Each layer is a target whose include root exposes only its own folder, and a target sees the
# folders of the layers it links and no others: an include that runs from a lower layer to a higher one
# fails to compile. The roots are folders of symbolic links in the build tree.
function(tumblers_layer_root target folder)
  set(root "${PROJECT_BINARY_DIR}/layers/${target}")
  get_filename_component(name "${folder}" NAME)
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${folder}" "${root}/${name}" SYMBOLIC)
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# The maker's addresses in the app's information property list. A build that names no feedback
# service sends no review.
set(TUMBLERS_SUPPORT_ADDRESS "support@tumblers.app" CACHE STRING "The support e-mail address that feedback mail goes to")
set(TUMBLERS_FEEDBACK_URL "" CACHE STRING "The feedback service's base URL (http or https); empty: none")

# The app's identity, generated from the build settings, for every layer and the helper daemon.
set(TUMBLERS_BUNDLE_VERSION "1" CACHE STRING "The app's build number, CFBundleVersion of its information property list")
configure_file(${PROJECT_SOURCE_DIR}/cmake/templates/bundle_identity.h.in
  ${PROJECT_BINARY_DIR}/generated/support/bundle_identity.h @ONLY)
add_library(tumblers_identity INTERFACE)
target_include_directories(tumblers_identity INTERFACE ${PROJECT_BINARY_DIR}/generated)

# Warnings are errors where the scripts build (TUMBLERS_WERROR, on in scripts/build).
option(TUMBLERS_WERROR "Treat warnings in our code as errors" OFF)
# Address and undefined-behaviour sanitizers (scripts/test --sanitize).
option(TUMBLERS_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
if(TUMBLERS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
