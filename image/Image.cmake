# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# The targets image and manifest. Defines, for the suites, HELLO_IMAGE,
# HELLO_IMAGE_ARCHIVE, HELLO_IMAGE_LIST, HELLO_PODMAN, and HELLO_NO_IMAGE.
include(${PROJECT_SOURCE_DIR}/targets/Targets.cmake)
# Those but image-none build the image here, as documents-image does, one at a time.
hello_suite(image/image-none LABELS developer)
hello_suite(image/image-archive image/image-run image/image-copy image/image-manifest LABELS developer LOCK image)
# The other presets may not be built yet: the table predicts their link.
hello_targets(image_presets targets_static_here)
foreach(preset IN LISTS image_presets)
    hello_target(preset ${preset} row)
    list(APPEND image_tags localhost/${PROJECT_NAME}:${PROJECT_VERSION}-${row_debian})
endforeach()
hello_target(processor "${CMAKE_SYSTEM_PROCESSOR}" this)
set(HELLO_IMAGE_LIST localhost/${PROJECT_NAME}:${PROJECT_VERSION}-multiarch)

find_program(HELLO_PODMAN podman)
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
        add_custom_target(${target} COMMAND ${CMAKE_COMMAND} -E echo "hello: no ${target}: ${HELLO_NO_IMAGE}"
            COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
    endforeach()
    return()
endif()

set(HELLO_IMAGE localhost/${PROJECT_NAME}:${PROJECT_VERSION}-${this_debian})
set(HELLO_IMAGE_ARCHIVE ${PROJECT_BINARY_DIR}/${HELLO_TARBALL}-oci.tar)
set(names ${HELLO_IMAGE})
if(NOT CMAKE_CROSSCOMPILING)
    string(APPEND names " and localhost/${PROJECT_NAME}:${PROJECT_VERSION}")
endif()
string(REPLACE " and " ";--tag=" tags "--tag=${names}")
set(context ${PROJECT_BINARY_DIR}/image)
# The same sources give the same image anywhere: no kept layers (podman
# labels them with its version), no history (buildah names each COPY by a
# tar whose owner the name service names), the release's time alone (podman
# 5.8 refuses --timestamp beside make-set's SOURCE_DATE_EPOCH), OCI's format.
add_custom_target(image
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${context}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${context}
    COMMAND ${CMAKE_STRIP} -o ${context}/hello $<TARGET_FILE:hello>
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/LICENSES/MIT.txt ${context}/LICENSE
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${HELLO_LINKED_DIR} ${context}
    COMMAND ${CMAKE_COMMAND} -E env --unset=SOURCE_DATE_EPOCH ${HELLO_PODMAN} build --quiet --format oci --layers=false
        --identity-label=false --omit-history --platform ${this_image} --timestamp ${HELLO_RELEASE_EPOCH}
        --build-arg VERSION=${PROJECT_VERSION} --build-arg DESCRIPTION=${PROJECT_DESCRIPTION}
        --build-arg CREATED=${HELLO_RELEASE_TIME} "--build-arg=LICENSES=${HELLO_LINKED_LICENSES}"
        ${tags} --file ${CMAKE_CURRENT_LIST_DIR}/Containerfile ${context}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${HELLO_IMAGE_ARCHIVE}
    COMMAND ${HELLO_PODMAN} save --quiet --format oci-archive --output ${HELLO_IMAGE_ARCHIVE} ${HELLO_IMAGE}
    COMMAND ${CMAKE_COMMAND} -E echo "hello: built ${names}, saved as ${HELLO_IMAGE_ARCHIVE}"
    BYPRODUCTS ${HELLO_IMAGE_ARCHIVE} COMMENT "Building the image ${HELLO_IMAGE}" VERBATIM)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Manifest.cmake.in manifest.cmake @ONLY)
add_custom_target(manifest COMMAND ${CMAKE_COMMAND} -P ${PROJECT_BINARY_DIR}/manifest.cmake
    COMMENT "Joining the images in ${HELLO_IMAGE_LIST}" VERBATIM)
