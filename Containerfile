# SPDX-FileCopyrightText: 2026 the hello developers
# SPDX-License-Identifier: MIT
# hello alone: the static build needs no other file, so the image holds
# nothing but it and its license. The build's image target makes the context
# (hello stripped, LICENSE) and gives the arguments, from project() and
# debian/changelog; see cmake/Image.cmake.
FROM scratch
ARG VERSION
ARG DESCRIPTION
ARG CREATED
LABEL org.opencontainers.image.title="hello" \
      org.opencontainers.image.description="$DESCRIPTION" \
      org.opencontainers.image.version="$VERSION" \
      org.opencontainers.image.licenses="MIT" \
      org.opencontainers.image.created="$CREATED"
# Modes given here, so that the image is the same whatever the umask of the
# clone it is built from.
COPY --chmod=0755 hello /hello
COPY --chmod=0644 LICENSE /LICENSE
ENTRYPOINT ["/hello"]
