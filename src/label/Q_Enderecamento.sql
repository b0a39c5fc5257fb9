-- Every storage movement of one box, oldest first. A movement without a cold room shows the
-- cold room of its address; a movement without an address, or whose address has no
-- description, shows the current address of the label.
SELECT e.data DATA_ENTRADA,
       e.data_saida DATA_SAIDA,
       NVL(c.descricao, ce.descricao) DESCRICAO_CAMARA,
       NVL(ea.descricao, el.descricao) DESCRICAO_ENDERECO,
       e.usuario USUARIO
  FROM vorna_pcp.enderecamento_caixa e
  LEFT OUTER JOIN vorna_mat.endereco_almoxarifado ea ON ea.id_endereco_almoxarifado = e.id_endereco_almoxarifado
  LEFT OUTER JOIN vorna_mat.camara ce ON ce.id_camara = ea.id_camara
  LEFT OUTER JOIN vorna_mat.camara c ON c.id_camara = e.id_camara
 INNER JOIN vorna_pcp.lote_entrada l ON l.id_lote_entrada = e.id_lote_entrada
  LEFT OUTER JOIN vorna_mat.endereco_almoxarifado el ON el.id_endereco_almoxarifado = l.id_endereco_almoxarifado
 WHERE e.id_lote_entrada = :id_lote_entrada
 ORDER BY e.data, e.id_enderecamento_caixa
