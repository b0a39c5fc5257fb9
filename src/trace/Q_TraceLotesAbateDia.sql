-- The slaughter lots of a sequence slaughtered between two instants, both included (a day as
-- the plant names a lot, or the one instant a detail row gives), as Q_TraceLoteAbate lists them.
SELECT la.id_lote_abate ID_LOTE_ABATE,
       la.data DATA,
       la.sequencia SEQUENCIA,
       la.id_propriedade_rural ID_PROPRIEDADE_RURAL,
       pr.nome PROPRIEDADE,
       c.nome CIDADE,
       c.uf UF,
       la.id_ordem_compra_gado ID_ORDEM_COMPRA_GADO,
       {PROPRIEDADE_RURAL_LOTE_CIDADE}(la.id_lote_abate) PROCEDENCIA
  FROM vorna_pec.lote_abate la
  LEFT OUTER JOIN vorna_pec.propriedade_rural pr ON pr.id_propriedade_rural = la.id_propriedade_rural
  LEFT OUTER JOIN vorna_pec.cidade c ON c.id_cidade = pr.id_cidade
 WHERE la.data >= :de
   AND la.data <= :ate
   AND la.sequencia = :sequencia
 ORDER BY la.data, la.sequencia, la.id_lote_abate
