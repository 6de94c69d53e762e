# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The container image: the stripped static hello and its license, with the
# notice and the licenses of the libraries it links in (Linked.cmake), FROM
# scratch (see Containerfile), built by podman. The target image tags it
# localhost/hello:VERSION-ARCH (and localhost/hello:VERSION where it is built
# for this machine) and saves it beside the tarball as
# hello-VERSION-Linux-MACHINE-oci.tar; the target manifest joins the images
# of every architecture that links static on this release
# (targets/table) into the list localhost/hello:VERSION-multiarch.
# Every time in the image is the release's, so that the same sources give
# the same image wherever and whenever they are built.
#
# Uses HELLO_TARBALL (Packaging.cmake), HELLO_LINKED_DIR (Linked.cmake), HELLO_RELEASE_EPOCH and
# HELLO_RELEASE_TIME (ReleaseDate.cmake), HELLO_LINK (StaticLink.cmake) and
# the table of targets (Targets.cmake).
# Defines, for the tests, HELLO_IMAGE, HELLO_IMAGE_ARCHIVE, HELLO_PODMAN and
# HELLO_NO_IMAGE, why this build makes no image, where it makes none; and
# HELLO_IMAGE_LIST, the name of the manifest list.
include(${PROJECT_SOURCE_DIR}/targets/Targets.cmake)

# The images are those of the rows of targets/table that link static on
# this release (Targets.cmake), each marked with its OCI platform, which is
# what a client compares with its machine's to pick an image from a list.
hello_targets(presets)
set(image_presets "")
set(image_tags "")
foreach(preset IN LISTS presets)
    hello_target(preset ${preset} row)
    hello_static_here(${row_static} row_links_static)
    if(row_links_static AND NOT row_image STREQUAL "-")
        list(APPEND image_presets ${preset})
        list(APPEND image_tags localhost/${PROJECT_NAME}:${PROJECT_VERSION}-${row_debian})
    endif()
endforeach()
hello_target(processor "${CMAKE_SYSTEM_PROCESSOR}" this)
if(this_image STREQUAL "-")
    set(this_preset "")
endif()
set(HELLO_IMAGE localhost/${PROJECT_NAME}:${PROJECT_VERSION}-${this_debian})
set(HELLO_IMAGE_ARCHIVE ${PROJECT_BINARY_DIR}/${HELLO_TARBALL}-oci.tar)
set(HELLO_IMAGE_LIST localhost/${PROJECT_NAME}:${PROJECT_VERSION}-multiarch)

# The suite of the image (hello_suite, common/Suites.cmake).
hello_suite(image/image LABELS developer)

find_program(HELLO_PODMAN podman)
set(HELLO_NO_IMAGE "")
if(NOT HELLO_LINK STREQUAL static)
    list(JOIN image_presets ", " static_presets)
    set(HELLO_NO_IMAGE "this build links hello ${HELLO_LINK}, and the image holds hello alone, which needs the static link (on this release, the presets clang, ${static_presets} link it)")
elseif(NOT this_preset)
    set(HELLO_NO_IMAGE "targets/table has no image for ${CMAKE_SYSTEM_PROCESSOR}")
elseif(NOT HELLO_PODMAN)
    set(HELLO_NO_IMAGE "podman (Debian package podman) was not found when ${PROJECT_BINARY_DIR} was configured: install it, then configure again")
endif()
if(HELLO_NO_IMAGE)
    foreach(target image manifest)
        add_custom_target(${target}
            COMMAND ${CMAKE_COMMAND} -E echo "hello: no ${target}: ${HELLO_NO_IMAGE}"
            COMMAND ${CMAKE_COMMAND} -E false
            COMMENT "Building the ${target}"
            VERBATIM)
    endforeach()
    set(HELLO_IMAGE "")
    set(HELLO_IMAGE_ARCHIVE "")
    return()
endif()

set(names ${HELLO_IMAGE})
if(NOT CMAKE_CROSSCOMPILING)
    list(APPEND names localhost/${PROJECT_NAME}:${PROJECT_VERSION})
endif()
list(TRANSFORM names PREPEND --tag= OUTPUT_VARIABLE tags)
list(JOIN names " and " names)
set(context ${PROJECT_BINARY_DIR}/image)
# Layers are not kept between builds, so that each build is made from what
# it is given alone; podman would otherwise label the image with its version.
# The image keeps no history: buildah's would name each COPY by a digest of
# its own tar of the file, whose owner's name it looks up through the name
# service from inside the build context, where only a module such as
# libnss-systemd answers; so the image would depend on the machine's
# nsswitch.conf. The image's time is --timestamp's alone: podman 5.8 (unstable's) refuses
# it beside a SOURCE_DATE_EPOCH in the environment, which release-set/make-set and
# package builds set. The format is OCI's, whatever BUILDAH_FORMAT says.
add_custom_target(image
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${context}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${context}
    COMMAND ${CMAKE_STRIP} -o ${context}/hello $<TARGET_FILE:hello>
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSES/MIT.txt ${context}/LICENSE
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${HELLO_LINKED_DIR} ${context}
    COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH ${HELLO_PODMAN} build --quiet --format oci --layers=false --identity-label=false --omit-history
        --platform ${this_image} --timestamp ${HELLO_RELEASE_EPOCH}
        --build-arg VERSION=${PROJECT_VERSION} --build-arg DESCRIPTION=${PROJECT_DESCRIPTION}
        --build-arg CREATED=${HELLO_RELEASE_TIME} "--build-arg=LICENSES=${HELLO_LINKED_LICENSES}"
        ${tags} --file ${CMAKE_CURRENT_LIST_DIR}/Containerfile ${context}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${HELLO_IMAGE_ARCHIVE}
    COMMAND ${HELLO_PODMAN} save --quiet --format oci-archive --output ${HELLO_IMAGE_ARCHIVE} ${HELLO_IMAGE}
    COMMAND ${CMAKE_COMMAND} -E echo "hello: built ${names}, saved as ${HELLO_IMAGE_ARCHIVE}"
    BYPRODUCTS ${HELLO_IMAGE_ARCHIVE}
    COMMENT "Building the image ${HELLO_IMAGE}"
    VERBATIM)
add_dependencies(image hello)
# The list is made anew from the images that the image targets of the presets
# in image_presets have tagged (a clang build's stands for release's); every
# missing one is named with the preset that builds it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/Manifest.cmake.in manifest.cmake @ONLY)
add_custom_target(manifest
    COMMAND ${CMAKE_COMMAND} -P ${PROJECT_BINARY_DIR}/manifest.cmake
    COMMENT "Joining the images in ${HELLO_IMAGE_LIST}"
    VERBATIM)
