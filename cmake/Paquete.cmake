# `make package`: the Debian package, orve-tambrilo_<version>_amd64.deb, with CPack.
# Installed, the program finds its own files in /usr/share/orve-tambrilo (which tells it that it
# is installed) and writes nothing beside itself.
include(GNUInstallDirs)
set(ORVE_DATOS ${CMAKE_INSTALL_DATADIR}/orve-tambrilo)
set(PAQUETE_DIR ${CMAKE_BINARY_DIR}/paquete)

install(TARGETS orve-tambrilo orve-crear-base RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/bin/i2of5txt.ttf DESTINATION ${ORVE_DATOS})
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/guia DESTINATION ${ORVE_DATOS})
install(FILES ${CMAKE_SOURCE_DIR}/resources/escritorio/ar.orve.Tambrilo.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PAQUETE_DIR}/ar.orve.Tambrilo.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(tamano 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_BINARY_DIR}/iconos/${tamano}x${tamano}/orve-tambrilo.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${tamano}x${tamano}/apps)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/iconos/scalable/orve-tambrilo.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PAQUETE_DIR}/orve-tambrilo.1.gz ${PAQUETE_DIR}/orve-crear-base.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/resources/paquete/copyright ${PAQUETE_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/orve-tambrilo)

# The package is made from what the build already holds: packing never builds (the Makefile's
# `package` and the package's test build what it needs first).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orve-tambrilo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ORVE)
set(CPACK_PACKAGE_CONTACT "ORVE <soporte@orve.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "declaraciones mensuales de Ingresos Brutos")
set(CPACK_PACKAGE_DESCRIPTION
  "ORVE-TAMBRILO ayuda a contribuyentes y contadores a presentar el Impuesto sobre\n"
  "los Ingresos Brutos de los contribuyentes directos. Guarda en una base de datos\n"
  "cifrada la nómina de contribuyentes por CUIT, la inscripción CP01 de cada uno\n"
  "con sus actividades y sus declaraciones juradas mensuales IBG001, que imprime\n"
  "con sus códigos de barras de pago o exporta a PDF.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
