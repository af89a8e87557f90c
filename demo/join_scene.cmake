# Writes OUT as the show's palettes (PALETTES) followed by one scene description (SCENE), so
# that every scene can name the palettes the picture program defines.
file(READ ${PALETTES} palettes)
file(READ ${SCENE} scene)
file(WRITE ${OUT}.part "${palettes}${scene}")
file(RENAME ${OUT}.part ${OUT})
